/*
 * Paints its own track and handle, while QScrollBar keeps doing the scrolling. Mouse events and
 * value changes set the hover and pressed flags and request a repaint, and paintEvent picks the
 * colours from those flags. The handle rectangle is fetched again before each hit test and each
 * paint, because it moves with the value and the range.
 */
#include "CommonWidget/CCustomScrollBar.h"

#include "CommonWidget/WidgetLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

namespace {
constexpr int kHoverHoldMs = 200;
const QColor kPressedColour(255, 85, 0);
const QColor kHoveredColour(195, 195, 195);
const QColor kIdleColour(103, 103, 103);
} // namespace

CCustomScrollBar::CCustomScrollBar(int width, int chamfer, int shape, QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
    , m_width(width)
    , m_chamfer(chamfer)
    , m_shape(shape)
{
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverHoldMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CCustomScrollBar::slotHideHover);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        // Scrolling by wheel, keys or code shows the hover look for a moment.
        m_hovered = true;
        // Starting a running timer restarts it, so steady scrolling keeps the hover look and the
        // 200 ms count from the last step.
        m_hoverTimer.start();
        update();
    });
    setStyleSheet(QStringLiteral("CCustomScrollBar{background: transparent; border: none;}"
                                 "CCustomScrollBar:vertical{width: %1px; border: none; "
                                 "background: transparent; padding-top: 0px; padding-bottom: 0px;}")
                      .arg(width));
    // Without tracking, Qt sends move events only while a button is held, and the hover test in
    // mouseMoveEvent would not run for a free pointer.
    setMouseTracking(true);
}

void CCustomScrollBar::slotHideHover()
{
    // While the bar is pressed the timeout leaves the flag alone, and a later move, leave or value
    // change sets it anew.
    if (m_pressed)
        return;
    m_hovered = false;
    update();
}

void CCustomScrollBar::enterEvent(QEvent *event)
{
    // Entering anywhere on the bar counts as hover; the first mouse move then narrows it to the
    // handle.
    m_hovered = true;
    update();
    QScrollBar::enterEvent(event);
}

void CCustomScrollBar::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QScrollBar::leaveEvent(event);
}

void CCustomScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    refreshHandleRect();
    m_hovered = m_handleRect.contains(event->pos());
    update();
    QScrollBar::mouseMoveEvent(event);
}

void CCustomScrollBar::mousePressEvent(QMouseEvent *event)
{
    QScrollBar::mousePressEvent(event);
    m_pressed = true;
    update();
}

void CCustomScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_pressed = false;
    update();
}

void CCustomScrollBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshHandleRect();
}

void CCustomScrollBar::refreshHandleRect()
{
    // The option carries the current range, value and size, from which the style works out the
    // slider. The result is in widget coordinates, so it can be compared with mouse positions and
    // painted directly.
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_handleRect = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void CCustomScrollBar::paintEvent(QPaintEvent *)
{
    refreshHandleRect();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    kelto::widgets::look::paintStyleSheet(this, painter);

    const QRect r = m_handleRect;
    const int c = m_chamfer;

    // Track line.
    const int x = r.left() + r.width() / 2;
    // Shapes 0 and 1 shorten the track by the chamfer at both ends, so a 200 px bar with chamfer 4
    // has its line from 4 to 196; other shapes use the full height.
    const int top = (m_shape == 0 || m_shape == 1) ? c : 0;
    const int bottom = (m_shape == 0 || m_shape == 1) ? height() - c : height();
    // Pressed wins over hovered. Otherwise hover only raises the alpha of the same grey, from 26
    // (about 10 %) to 77 (about 30 %).
    QColor trackColour = m_pressed ? QColor(255, 85, 0, 77) : QColor(217, 217, 217, m_hovered ? 77 : 26);
    painter.setPen(QPen(trackColour, 2));
    painter.drawLine(x, top, x, bottom);

    // Handle.
    QPainterPath path;
    // For a handle 6 wide and 40 high at 0,10 with chamfer 2, shape 0 cuts two corners: 0,12 to
    // 2,10 and 5,47 to 3,49. Other shapes give the parallelogram 0,10, 5,12, 5,49, 0,47.
    if (m_shape == 0) {
        path.moveTo(r.left(), r.top() + c);
        path.lineTo(r.left() + c, r.top());
        path.lineTo(r.right(), r.top());
        path.lineTo(r.right(), r.bottom() - c);
        path.lineTo(r.right() - c, r.bottom());
        path.lineTo(r.left(), r.bottom());
    } else {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.top() + c);
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom() - c);
    }
    path.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_pressed ? kPressedColour : (m_hovered ? kHoveredColour : kIdleColour));
    painter.drawPath(path);
}
