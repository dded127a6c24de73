#include "CommonWidget/CRetryButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace look = kelto::widgets::look;

CRetryButton::CRetryButton(QWidget *parent)
    : QWidget(parent)
    , m_icon(QStringLiteral(":/resource/image/CommonWidget/ButtonWidget/retryButton_default_4x.png"))
{
    updateSize();
    look::installPointerRule(this);
}

void CRetryButton::updateSize()
{
    m_textWidth = look::textBoundingWidth(look::text(KeltoLumra_RetryBtn_Btn_Retry), m_fontSize);
    setFixedSize(m_textWidth + m_iconLeft + m_iconSize + m_gap + m_rightMargin, m_height);
}

void CRetryButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the show has settled, like the owner's own layout.
    QTimer::singleShot(0, this, [this]() { updateSize(); });
}

void CRetryButton::setState(int state)
{
    m_state = state;
    update();
}

bool CRetryButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setState(2);
        break;
    case look::PointerEvent::Release:
        setState(0);
        emit signalClicked();
        break;
    case look::PointerEvent::HoverEnter:
        setState(1);
        break;
    case look::PointerEvent::HoverLeave:
        setState(0);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CRetryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    static const QColor fills[3] = {look::white(25), look::white(76), QColor(look::kAccent)};
    static const QColor texts[3] = {look::white(153), look::white(), look::white()};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), fills[m_state]);
    if (!m_icon.isNull())
        painter.drawPixmap(QRect(m_iconLeft, m_iconTop, m_iconSize, m_iconSize), m_icon);
    look::drawCentredText(painter, QRect(width() - m_rightMargin - m_textWidth, m_textTop, m_textWidth, m_textHeight),
                          look::text(KeltoLumra_RetryBtn_Btn_Retry), texts[m_state], m_fontSize);
}
