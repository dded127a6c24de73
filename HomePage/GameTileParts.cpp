/*
 * Supplies the shared pieces of a game row: the scroll area set-up, the painting of one tile and
 * the button inside it. Painting is stateless: the caller passes the picture, frame, hover flag
 * and name in on each call, while the button keeps its own lit flag. Pointer events reach the
 * button through its event filter, which turns them into style sheet changes on the two labels and
 * into the clicked signal.
 */
#include "HomePage/GameTileParts.h"

#include "CommonWidget/CGameScrollArea.h"
#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace look = kelto::widgets::look;

namespace kelto::homepage {

namespace {

// Scales to physical pixels and leaves the result's own pixel ratio unset, because callers draw it
// into a logical rectangle that the painter maps back. At a ratio of 1.5, 206 x 291 becomes 309 x
// 437 (436.5 rounds up). The aspect ratio is ignored, so a picture of another shape is stretched.
QPixmap scaledForDpr(const QPixmap &pixmap, const QSize &logical, qreal dpr)
{
    return pixmap.scaled(QSize(qRound(logical.width() * dpr), qRound(logical.height() * dpr)), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

} // namespace

// Only sets the layout's spacing and margins and does not attach it to row, so the caller has to
// create the layout on row beforehand.
void setUpGameRow(CGameScrollArea *area, QWidget *row, QHBoxLayout *layout)
{
    area->setGeometry(0, 0, 1150, 323);
    area->setMouseTracking(true);
    area->setWidgetResizable(true);
    // Keeping this bar on at all times makes the height left for the tiles independent of how many
    // there are.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setContentsMargins(0, 0, 0, 0);
    area->setStyleSheet(QStringLiteral("CGameScrollArea{ border: none; background-color: transparent;}"));
    row->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    layout->setSpacing(24);
    layout->setContentsMargins(2, 2, 2, 20);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    area->setWidget(row);
}

// Has to run inside the tile's paintEvent, since it opens a painter on the widget. The layers go
// from back to front: style sheet background, picture, frame, name. The picture sits 2 pixels
// inside the frame on each side: 2 + 206 + 2 = 210 and 2 + 291 + 2 = 295.
void paintGameTile(QWidget *tile, const QPixmap &picture, const QPixmap &hoverFrame, bool hovered,
                   const QString &name, const QRect &nameRect)
{
    QPainter painter(tile);
    look::paintStyleSheet(tile, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const qreal dpr = tile->devicePixelRatioF();
    if (!picture.isNull())
        kelto::widgets::drawRoundedPixmap(&painter, QRect(2, 2, 206, 291), scaledForDpr(picture, QSize(206, 291), dpr),
                                          4, true, true, true, true);
    if (!hovered)
        return;
    if (!hoverFrame.isNull())
        painter.drawPixmap(QRect(0, 0, 210, 295), scaledForDpr(hoverFrame, QSize(210, 295), dpr));
    // The same font measures and draws the name; with different fonts the elided text could
    // overrun nameRect.
    const QFont font = look::font(14);
    painter.setFont(font);
    painter.setPen(look::white(255));
    painter.drawText(nameRect, Qt::AlignCenter, kelto::widgets::elideText(font, nameRect.width(), name));
}

} // namespace kelto::homepage

CTileButton::CTileButton(const Look &look, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    setFixedSize(look.size);
    look::installPointerRule(this);
    m_iconLabel->setGeometry(look.iconRect);
    m_textLabel->setGeometry(look.textRect);
    m_textLabel->setAlignment(Qt::AlignCenter);
    // Keeps markup characters in the caption literal instead of letting the label detect rich
    // text.
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setText(text);
    setLit(false);
}

void CTileButton::setLit(bool on)
{
    m_lit = on;
    m_iconLabel->setStyleSheet(look::labelImageSheet(on ? m_look.litIcon : m_look.normalIcon));
    m_textLabel->setStyleSheet(look::labelTextSheet(
        m_look.pixelSize, on ? QString::fromLatin1(look::kAccent) : QStringLiteral("rgba(255, 255, 255, 1)"),
        m_look.cssWeight));
}

// The click is sent on press, not on release, and release unlights the button even if the pointer
// is still over it. The object is used again after the signal, so a connected slot must not delete
// the button directly; deleteLater is fine.
bool CTileButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::HoverEnter:
            setLit(true);
            break;
        case look::PointerEvent::Release:
        case look::PointerEvent::HoverLeave:
            setLit(false);
            break;
        case look::PointerEvent::Press:
            setLit(true);
            emit signalClicked();
            break;
        case look::PointerEvent::None:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CTileButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
