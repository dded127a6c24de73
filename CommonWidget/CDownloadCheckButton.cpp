#include "CommonWidget/CDownloadCheckButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

CDownloadCheckButton::CDownloadCheckButton(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_boxDefaultSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_default_4x.png"))
    , m_boxHoverSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_hover_4x.png"))
    , m_boxClickedSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_clicked_4x.png"))
    , m_boxSelectedSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_selected_4x.png"))
    , m_textNormalSheet(look::labelTextSheet(16, QStringLiteral("rgba(255,255,255,0.4)")))
    , m_textHoverSheet(look::labelTextSheet(16, QString::fromLatin1(look::kFilterHover)))
    , m_textPressedSheet(look::labelTextSheet(16, QString::fromLatin1(look::kWhite)))
    , m_textCheckedSheet(look::labelTextSheet(16, QString::fromLatin1(look::kFilterChecked)))
    , m_boxLabel(new QLabel(this))
    , m_textLabel(new QLabel(text, this))
{
    m_boxLabel->setGeometry(0, 0, 20, 20);
    m_boxLabel->setStyleSheet(m_boxDefaultSheet);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(m_textNormalSheet);
    const int w = m_textLabel->sizeHint().width();
    m_textLabel->setGeometry(28, 0, w + 4, 20);
    setFixedSize(w + 32, 20);
    look::installPointerRule(this);
}

void CDownloadCheckButton::showLook(const QString &boxSheet, const QString &textSheet)
{
    m_boxLabel->setStyleSheet(boxSheet);
    m_textLabel->setStyleSheet(textSheet);
    update();
}

void CDownloadCheckButton::resetState()
{
    m_checked = false;
    showLook(m_boxDefaultSheet, m_textNormalSheet);
}

bool CDownloadCheckButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::HoverEnter:
        if (!m_checked)
            showLook(m_boxHoverSheet, m_textHoverSheet);
        break;
    case look::PointerEvent::HoverLeave:
        if (!m_checked)
            showLook(m_boxDefaultSheet, m_textNormalSheet);
        break;
    case look::PointerEvent::Press:
        showLook(m_boxClickedSheet, m_textPressedSheet);
        break;
    case look::PointerEvent::Release:
        m_checked = !m_checked;
        if (m_checked)
            showLook(m_boxSelectedSheet, m_textCheckedSheet);
        else
            showLook(m_boxDefaultSheet, m_textNormalSheet);
        emit signalClicked(m_checked);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CDownloadCheckButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
