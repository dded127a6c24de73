/*
 * Feeds its own events to the check-box cycle and turns the cycle's click into the subclass's
 * signal.
 */
#include "CommonWidget/CheckBoxButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>

namespace kelto::widgets {

CheckBoxButton::CheckBoxButton(QWidget *parent)
    : QWidget(parent)
    , m_boxLabel(new QLabel(this))
    , m_box(this, m_boxLabel)
{
    look::installPointerRule(this);
}

bool CheckBoxButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    // The cycle's answer only triggers the signal; the base's result is returned, so a click is
    // not consumed here.
    if (m_box.handle(watched, event))
        emitClicked(m_box.checked());
    return result;
}

void CheckBoxButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

} // namespace kelto::widgets
