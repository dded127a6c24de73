/*
 * Keeps two independent flags, m_open and m_hovered, and picks the icon from both. Each handler
 * changes one flag and then calls showSheet, so a flip under the pointer keeps the hovered icon.
 */
#include "CommonWidget/CPasswordEyeButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

CPasswordEyeButton::CPasswordEyeButton(QWidget *parent)
    : QWidget(parent)
    , m_sheets{look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/password_close_4x.png"),
               look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/password_close_hover_4x.png"),
               look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/password_open_4x.png"),
               look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/password_open_hover_4x.png")}
    , m_label(new QLabel(this))
{
    setFixedSize(20, 20);
    m_label->setGeometry(0, 0, 20, 20);
    m_label->setStyleSheet(m_sheets.at(0));
    look::installPointerRule(this);
}

void CPasswordEyeButton::showSheet()
{
    // Open adds 2 and hovered adds 1. A release over the closed, hovered eye thus goes from sheet
    // 1 to sheet 3.
    m_label->setStyleSheet(m_sheets.at((m_open ? 2 : 0) + (m_hovered ? 1 : 0)));
}

void CPasswordEyeButton::setOpen(bool open)
{
    // An unchanged value skips the style sheet, which Qt would otherwise apply again.
    if (m_open == open)
        return;
    m_open = open;
    showSheet();
}

bool CPasswordEyeButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Release:
        // The state and icon are updated before the signal, so a receiver that calls setOpen with
        // the same value returns at once.
        m_open = !m_open;
        showSheet();
        emit signalClicked(m_open);
        break;
    case look::PointerEvent::HoverEnter:
        m_hovered = true;
        showSheet();
        break;
    case look::PointerEvent::HoverLeave:
        m_hovered = false;
        showSheet();
        break;
    case look::PointerEvent::Press:
    case look::PointerEvent::None:
        break;
    }
    return result;
}
