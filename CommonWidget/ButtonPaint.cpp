/*
 * Computes the outlines, fills and text that painted buttons are made of, and holds two shared
 * colour sets. Paint code starts with beginButtonPaint on a painter already active on the button,
 * then fills an outline and draws the text over it. fillShape and drawCentredText each set their
 * own pen and brush, so neither depends on what the other left behind.
 */
#include "CommonWidget/ButtonPaint.h"

#include "CommonWidget/WidgetLook.h"

#include <QPainter>

namespace kelto::widgets::look {

QPolygon chamferedHexagon(const QRect &rect, int chamfer)
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height(), c = chamfer;
    return QPolygon({QPoint(x, y + c), QPoint(x + c, y), QPoint(x + w, y), QPoint(x + w, y + h - c),
                     QPoint(x + w - c, y + h), QPoint(x, y + h)});
}

QPolygon chamferedHexagonInner(const QRect &rect, int chamfer)
{
    // QRect::right() is left + width - 1 and bottom() is top + height - 1. A rectangle of 80 x 36
    // at 0,0 thus ends at 79 and 35 here, but at 80 and 36 in chamferedHexagon.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom(), c = chamfer;
    return QPolygon({QPoint(l, t + c), QPoint(l + c, t), QPoint(r, t), QPoint(r, b - c), QPoint(r - c, b),
                     QPoint(l, b)});
}

void setButtonRenderHints(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

void beginButtonPaint(QWidget *button, QPainter &painter)
{
    paintStyleSheet(button, painter);
    setButtonRenderHints(painter);
}

void fillShape(QPainter &painter, const QPolygon &shape, const QColor &fill)
{
    // With a pen still set, drawPolygon would also stroke the outline and widen the shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.drawPolygon(shape, Qt::OddEvenFill);
}

void drawCentredText(QPainter &painter, const QRect &rect, const QString &text, const QColor &colour,
                     int pixelSize)
{
    painter.setPen(QPen(colour));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font(pixelSize));
    painter.drawText(rect, Qt::AlignCenter, text);
}

const StateColours &primaryColours()
{
    // Built on the first call and then shared, so the returned reference stays valid for callers
    // that keep it.
    static const StateColours colours{{QColor(kAccent), QColor(kPrimaryHover), QColor(kPrimaryPressed)},
                                      {white(), white(), white()}};
    return colours;
}

const StateColours &secondaryColours()
{
    static const StateColours colours{{white(25), white(76), QColor(kAccent)}, {white(153), white(), white()}};
    return colours;
}

} // namespace kelto::widgets::look
