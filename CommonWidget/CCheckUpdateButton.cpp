#include "CommonWidget/CCheckUpdateButton.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;

CCheckUpdateButton::CCheckUpdateButton(QWidget *parent)
    : QWidget(parent)
    , m_pointer(look::imageLabelCycle(this, QSize(20, 20),
                                      QStringLiteral("://resource/image/SettingsPage/CCheckUpdateButton_default_4x.png"),
                                      QStringLiteral("://resource/image/SettingsPage/CCheckUpdateButton_hover_4x.png"),
                                      QStringLiteral("://resource/image/SettingsPage/CCheckUpdateButton_clicked_4x.png")))
{
    look::installPointerRule(this);
}

bool CCheckUpdateButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CCheckUpdateButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
