#include "CommonWidget/CCheckUpdateButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

CCheckUpdateButton::CCheckUpdateButton(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_defaultSheet(look::labelImageSheet("://resource/image/SettingsPage/CCheckUpdateButton_default_4x.png"))
    , m_hoverSheet(look::labelImageSheet("://resource/image/SettingsPage/CCheckUpdateButton_hover_4x.png"))
    , m_clickedSheet(look::labelImageSheet("://resource/image/SettingsPage/CCheckUpdateButton_clicked_4x.png"))
{
    setFixedSize(20, 20);
    look::installPointerRule(this);
    m_label->setGeometry(0, 0, 20, 20);
    m_label->setStyleSheet(m_defaultSheet);
}

bool CCheckUpdateButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        m_label->setStyleSheet(m_clickedSheet);
        break;
    case look::PointerEvent::Release:
        m_label->setStyleSheet(m_defaultSheet);
        emit signalClicked();
        break;
    case look::PointerEvent::HoverEnter:
        m_label->setStyleSheet(m_hoverSheet);
        break;
    case look::PointerEvent::HoverLeave:
        m_label->setStyleSheet(m_defaultSheet);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CCheckUpdateButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
