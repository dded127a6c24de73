/*
 * Draws a fixed-size horizontal bar by hand, with the style sheet background first and the slanted
 * handle on top. Each paint asks the style where the handle is and stores the rectangle, which
 * enterEvent then tests against the pointer.
 */
#include "CommonWidget/CScrollBar.h"

#include "CommonWidget/WidgetLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

CScrollBar::CScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setOrientation(Qt::Horizontal);
    setObjectName(QStringLiteral("cScrollBar_gameWidget_slider"));
    setFixedSize(1146, 8);
}

void CScrollBar::enterEvent(QEvent *event)
{
    // The pointer in the bar's own coordinates against the handle recorded by
    // the last paint.
    m_hovered = m_handleRect.contains(mapFromGlobal(QCursor::pos()));
    update();
    QScrollBar::enterEvent(event);
}

void CScrollBar::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QScrollBar::leaveEvent(event);
}

void CScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    kelto::widgets::look::paintStyleSheet(this, painter);

    QStyleOptionSlider option;
    // Fills in the range, value and page step, from which the style works out the handle's place
    // and length.
    initStyleOption(&option);
    m_handleRect = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const int x = m_handleRect.left();
    const int y = m_handleRect.top();
    const int w = m_handleRect.width();

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Each end slants by 5 px over the 8 px height: for x 0, y 0 and w 100 the corners are (5, 0),
    // (100, 0), (95, 8) and (0, 8).
    path.moveTo(x + 5, y);
    path.lineTo(x + w, y);
    path.lineTo(x + w - 5, y + 8);
    path.lineTo(x, y + 8);
    path.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hovered ? QColor(253, 99, 3, 255) : QColor(255, 255, 255, 26));
    painter.drawPath(path);
}
