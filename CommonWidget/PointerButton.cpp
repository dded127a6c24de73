/*
 * Feeds the widget's own events to its pointer cycle and reports a click through emitClicked.
 */
#include "CommonWidget/PointerButton.h"

#include "CommonWidget/WidgetLook.h"

namespace kelto::widgets {

PointerButton::PointerButton(ClickOn clickOn, AfterRelease afterRelease, QWidget *parent)
    : QWidget(parent)
    , m_pointer(this, clickOn, afterRelease)
{
    look::installPointerRule(this);
}

bool PointerButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    // The state has already moved when emitClicked runs, and the base class's answer is returned
    // either way, so a click consumes nothing.
    if (m_pointer.handle(watched, event))
        emitClicked();
    return result;
}

void PointerButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

} // namespace kelto::widgets
