/*
 * Shows one fixed image on a child label and turns a press seen by its own event filter into
 * signalClicked.
 */
#include "CommonWidget/CCloseButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

CCloseButton::CCloseButton(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setFixedSize(24, 24);
    look::installPointerRule(this);
    m_label->setGeometry(0, 0, 24, 24);
    m_label->setStyleSheet(look::labelImageSheet("://resource/image/CommonWidget/ButtonWidget/popupWindow_closeBtn_4x.png"));
}

bool CCloseButton::eventFilter(QObject *watched, QEvent *event)
{
    // The base result is returned unchanged, so emitting the signal does not swallow the press.
    const bool result = QWidget::eventFilter(watched, event);
    if (watched == this && look::pointerEvent(event) == look::PointerEvent::Press)
        emit signalClicked();
    return result;
}
