#include "CommonWidget/CSystemOptionButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

CSystemOptionButton::CSystemOptionButton(const QSize &size, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_boxDefaultSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_default_4x.png"))
    , m_boxHoverSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_hover_4x.png"))
    , m_boxClickedSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_clicked_4x.png"))
    , m_boxSelectedSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_selected_4x.png"))
    , m_textSheet(look::labelTextSheet(16, QString::fromLatin1(look::kWhite)))
    , m_textRects{{24, QRect(40, 0, 476, 24)}, {20, QRect(28, 0, 80, 20)}}
    , m_boxRects{{24, QRect(0, 0, 24, 24)}, {20, QRect(0, 0, 20, 20)}}
    , m_textLabel(new QLabel(text, this))
    , m_boxLabel(new QLabel(this))
{
    setFixedSize(size);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(m_textSheet);
    m_boxLabel->setStyleSheet(m_boxDefaultSheet);
    // An unknown height finds no rectangle: an empty label shows nothing.
    m_textLabel->setGeometry(m_textRects.value(size.height(), QRect(0, 0, 0, 0)));
    m_boxLabel->setGeometry(m_boxRects.value(size.height(), QRect(0, 0, 0, 0)));
    look::installPointerRule(this);
}

void CSystemOptionButton::check()
{
    m_boxLabel->setStyleSheet(m_boxSelectedSheet);
    m_checked = true;
    update();
}

void CSystemOptionButton::uncheck()
{
    m_boxLabel->setStyleSheet(m_boxDefaultSheet);
    m_checked = false;
    update();
}

bool CSystemOptionButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::HoverEnter:
        if (!m_checked)
            m_boxLabel->setStyleSheet(m_boxHoverSheet);
        break;
    case look::PointerEvent::HoverLeave:
        if (!m_checked)
            m_boxLabel->setStyleSheet(m_boxDefaultSheet);
        break;
    case look::PointerEvent::Press:
        m_boxLabel->setStyleSheet(m_boxClickedSheet);
        break;
    case look::PointerEvent::Release:
        m_checked = !m_checked;
        m_boxLabel->setStyleSheet(m_checked ? m_boxSelectedSheet : m_boxDefaultSheet);
        emit signalClicked(m_checked);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CSystemOptionButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
