/*
 * Paints three layers in order: background picture, text, icon. The constructor measures the
 * launch text to fix the width and loads the pictures at their logical sizes, while paintEvent
 * measures again and takes pixmaps for the current device pixel ratio.
 */
#include "CommonWidget/CStartGameButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

CStartGameButton::CStartGameButton(QWidget *parent)
    : PointerButton(ClickOn::Press, AfterRelease::Keep, parent)
{
    setFixedHeight(40);
    const int t = look::textBoundingWidth(look::text(KeltoLumra_StartGameBtn_Btn_LaunchGame), m_fontSize);
    setFixedWidth(m_layout.width(t));
    m_icon.load(QStringLiteral("://resource/image/GamePage/GameContentWidget/icon_startGame_4x.png"),
                QSize(m_layout.iconSize, m_layout.iconSize));
    // The backgrounds load at the button's final size, so this has to come after both the height
    // and the width are fixed; any earlier, size() would give other dimensions.
    m_background.load(QStringLiteral("://resource/image/GamePage/GameContentWidget/startGameButton_background_4x.png"),
                      size());
    m_hoverBackground.load(
        QStringLiteral("://resource/image/GamePage/GameContentWidget/startGameButton_background_hover_4x.png"), size());
}

void CStartGameButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    // The ratio is read at every paint, so a move to a screen with another scale is picked up
    // without reloading in this class.
    const qreal dpr = devicePixelRatioF();
    // Pressed keeps the hover background.
    const bool normal = pointerState() == Pointer::Normal;
    const QPixmap background = (normal ? m_background : m_hoverBackground).pixmapForDpr(dpr);
    // A missing picture is skipped, and the text is still drawn.
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    const QString text = look::text(KeltoLumra_StartGameBtn_Btn_LaunchGame);
    const int t = look::textBoundingWidth(text, m_fontSize);
    look::drawCentredText(painter, m_layout.textRect(width(), t), text, look::white(255), m_fontSize);
    const QPixmap icon = m_icon.pixmapForDpr(dpr);
    if (!icon.isNull())
        painter.drawPixmap(m_layout.iconRect(), icon);
}
