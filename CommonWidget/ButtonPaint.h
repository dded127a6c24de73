#pragma once

// Painting steps shared by the painted buttons: the chamfered hexagon (the
// rectangle with its top-left and bottom-right corners cut at 45 degrees), its
// fill, and the centred state text.

#include <QColor>
#include <QPolygon>
#include <QRect>
#include <QString>

class QPainter;

namespace kelto::widgets::look {

// From left, top, width and height: the right and bottom edges lie on
// x + w and y + h.
QPolygon chamferedHexagon(const QRect &rect, int chamfer);
// From QRect::right() and bottom(): one pixel further in on those edges.
QPolygon chamferedHexagonInner(const QRect &rect, int chamfer);

// Antialiasing, smooth pixmap transformation and text antialiasing.
void setButtonRenderHints(QPainter &painter);
// No pen, a solid brush, odd-even filling.
void fillShape(QPainter &painter, const QPolygon &shape, const QColor &fill);
// A solid pen in colour, no brush, the regular font at pixelSize, centred.
void drawCentredText(QPainter &painter, const QRect &rect, const QString &text, const QColor &colour,
                     int pixelSize);

} // namespace kelto::widgets::look
