#pragma once

// Painting steps shared by the painted buttons: the chamfered hexagon (the
// rectangle with its top-left and bottom-right corners cut at 45 degrees), its
// fill, the centred state text, the colours of the shared looks, and the
// icon-and-text layout.

#include <QColor>
#include <QPolygon>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace kelto::widgets::look {

// From left, top, width and height: the right and bottom edges lie on
// x + w and y + h.
QPolygon chamferedHexagon(const QRect &rect, int chamfer);
// From QRect::right() and bottom(): one pixel further in on those edges.
QPolygon chamferedHexagonInner(const QRect &rect, int chamfer);

// Antialiasing, smooth pixmap transformation and text antialiasing.
void setButtonRenderHints(QPainter &painter);
// The first steps of a painted button: its own style sheet (the style-sheet
// paint rule), then the three render hints.
void beginButtonPaint(QWidget *button, QPainter &painter);
// No pen, a solid brush, odd-even filling.
void fillShape(QPainter &painter, const QPolygon &shape, const QColor &fill);
// A solid pen in colour, no brush, the regular font at pixelSize, centred.
void drawCentredText(QPainter &painter, const QRect &rect, const QString &text, const QColor &colour,
                     int pixelSize);

// Fill and text colour of each pointer state (0 normal, 1 hover, 2 pressed).
struct StateColours
{
    QColor fill[3];
    QColor text[3];
};
// The orange primary look and the translucent secondary look that several
// chamfered buttons share.
const StateColours &primaryColours();
const StateColours &secondaryColours();

// An icon at the left and a text right-aligned by its margin, the button as
// wide as the text needs (the fixed layout numbers of a button class).
struct IconTextLayout
{
    int iconLeft;
    int iconTop;
    int iconSize;
    int gap; // between icon and text
    int rightMargin;
    int textTop;
    int textHeight;

    int width(int textWidth) const { return textWidth + iconLeft + iconSize + gap + rightMargin; }
    QRect iconRect() const { return QRect(iconLeft, iconTop, iconSize, iconSize); }
    QRect textRect(int buttonWidth, int textWidth) const
    {
        return QRect(buttonWidth - rightMargin - textWidth, textTop, textWidth, textHeight);
    }
};

} // namespace kelto::widgets::look
