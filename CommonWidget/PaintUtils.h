#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// Painting helpers that the widgets of every page share. GUI thread only.
namespace kelto::widgets {

// Draws the pixmap scaled into rect, clipped to a rectangle whose flagged
// corners are rounded with the given radius.
void drawRoundedPixmap(QPainter *painter, const QRect &rect, const QPixmap &pixmap, int radius,
                       bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

// Shortens the text with "..." to fit maxWidth - 16 pixels.
QString elideText(const QFont &font, int maxWidth, const QString &text);

} // namespace kelto::widgets
