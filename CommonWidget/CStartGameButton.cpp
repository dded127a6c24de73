#include "CommonWidget/CStartGameButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

CStartGameButton::CStartGameButton(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(40);
    const int t = look::textBoundingWidth(look::text(KeltoLumra_StartGameBtn_Btn_LaunchGame), m_fontSize);
    setFixedWidth(t + m_iconLeft + m_iconSize + m_gap + m_textRightMargin);
    m_icon.load(QStringLiteral("://resource/image/GamePage/GameContentWidget/icon_startGame_4x.png"),
                QSize(m_iconSize, m_iconSize));
    m_background.load(QStringLiteral("://resource/image/GamePage/GameContentWidget/startGameButton_background_4x.png"),
                      size());
    m_hoverBackground.load(
        QStringLiteral("://resource/image/GamePage/GameContentWidget/startGameButton_background_hover_4x.png"), size());
    look::installPointerRule(this);
}

void CStartGameButton::setState(int state)
{
    m_state = state;
    update();
}

bool CStartGameButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setState(2);
        emit signalClicked();
        break;
    case look::PointerEvent::HoverEnter:
        setState(1);
        break;
    case look::PointerEvent::HoverLeave:
        setState(0);
        break;
    case look::PointerEvent::Release:
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CStartGameButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    const qreal dpr = devicePixelRatioF();
    const QPixmap background = (m_state != 0 ? m_hoverBackground : m_background).pixmapForDpr(dpr);
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    const QString text = look::text(KeltoLumra_StartGameBtn_Btn_LaunchGame);
    const int t = look::textBoundingWidth(text, m_fontSize);
    painter.setPen(look::white(255));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(look::font(m_fontSize));
    painter.drawText(QRect(width() - m_textRightMargin - t, m_textTop, t, m_textHeight), Qt::AlignCenter, text);
    const QPixmap icon = m_icon.pixmapForDpr(dpr);
    if (!icon.isNull())
        painter.drawPixmap(QRect(m_iconLeft, m_iconTop, m_iconSize, m_iconSize), icon);
}
