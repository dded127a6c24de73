#include "CommonWidget/CErrorRetryButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>

namespace look = kelto::widgets::look;

CErrorRetryButton::CErrorRetryButton(QWidget *parent)
    : QWidget(parent)
    , m_defaultSheet(look::selfImageSheet("CErrorRetryButton",
                                          "://resource/image/CommonWidget/ButtonWidget/error_retry_default_4x.png"))
    , m_hoverSheet(look::selfImageSheet("CErrorRetryButton",
                                        "://resource/image/CommonWidget/ButtonWidget/error_retry_hover_4x.png"))
{
    setFixedSize(77, 32);
    look::installPointerRule(this);
    setStyleSheet(m_defaultSheet);
    // A class-name sheet replaced before the first polish would keep
    // painting the first one; polished now, every later sheet applies.
    ensurePolished();
}

bool CErrorRetryButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
    case look::PointerEvent::HoverEnter:
        setStyleSheet(m_hoverSheet);
        break;
    case look::PointerEvent::Release:
        emit signalClicked();
        break;
    case look::PointerEvent::HoverLeave:
        setStyleSheet(m_defaultSheet);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CErrorRetryButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
