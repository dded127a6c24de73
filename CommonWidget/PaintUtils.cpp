/*
 * Offers two independent helpers: one draws a pixmap through a clip with chosen round corners, the
 * other shortens a text to a pixel width.
 */
#include "CommonWidget/PaintUtils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace kelto::widgets {

void drawRoundedPixmap(QPainter *painter, const QRect &rect, const QPixmap &pixmap, int radius,
                       bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    if (!painter)
        return;
    QPainterPath path;
    if (topLeft && topRight && bottomLeft && bottomRight) {
        path.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    } else {
        // With winding fill the overlap of the rounded shape and a corner square counts as inside;
        // the odd-even default would cut it out.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
        const int halfW = rect.width() / 2;
        const int halfH = rect.height() / 2;
        // A square quarter over every corner that stays sharp.
        if (!topLeft)
            path.addRect(rect.left(), rect.top(), halfW, halfH);
        if (!topRight)
            path.addRect(rect.left() + halfW, rect.top(), halfW, halfH);
        // The extra pixel covers the last row of an odd height: 25 gives halfH 12, and 12 + 13 =
        // 25.
        if (!bottomLeft)
            path.addRect(rect.left(), rect.top() + halfH, halfW, halfH + 1);
        if (!bottomRight)
            path.addRect(rect.left() + halfW, rect.top() + halfH, halfW, halfH + 1);
        path = path.simplified();
    }
    // Replaces the painter's clip, and clipping is off afterwards, so a caller with its own clip
    // must set it again.
    painter->setClipPath(path, Qt::ReplaceClip);
    painter->drawPixmap(rect, pixmap);
    painter->setClipping(false);
}

QString elideText(const QFont &font, int maxWidth, const QString &text)
{
    const QFontMetrics metrics(font);
    const QString ellipsis = QStringLiteral("...");
    const int ellipsisWidth = metrics.horizontalAdvance(ellipsis);
    const int textWidth = metrics.horizontalAdvance(text);
    // With maxWidth 100 and dots 9 px wide, 84 px are available and 75 remain for the text.
    const int available = qMax(maxWidth - 16, ellipsisWidth);
    if (available >= textWidth)
        return text;
    const int limit = available - ellipsisWidth;
    if (limit <= 0)
        return ellipsis;
    int low = 0;
    int high = text.size();
    int best = 0;
    // Binary search for the longest prefix within the limit; best holds the last length that
    // fitted.
    while (high >= low) {
        const int middle = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) > limit) {
            high = middle - 1;
        } else {
            low = middle + 1;
            best = middle;
        }
    }
    return text.left(best) + ellipsis;
}

} // namespace kelto::widgets
