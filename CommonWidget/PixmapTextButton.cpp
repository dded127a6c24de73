/*
 * Draws a text link with an optional picture, without any style sheet. The mouse handlers move one
 * state value, and each change schedules a repaint that uses it as the index for both pixmap and
 * text colour.
 */
#include "CommonWidget/PixmapTextButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelto::widgets {

using look::PointerCycle;

PixmapTextButton::PixmapTextButton(const QString &text, State afterRelease, QWidget *parent)
    : QWidget(parent)
    , m_afterRelease(afterRelease)
    , m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
}

void PixmapTextButton::setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed)
{
    m_pixmaps[PointerCycle::Normal] = normal;
    m_pixmaps[PointerCycle::Hover] = hover;
    m_pixmaps[PointerCycle::Pressed] = pressed;
    update();
}

void PixmapTextButton::setState(int state)
{
    m_state = state;
    update();
}

void PixmapTextButton::enterEvent(QEvent *)
{
    setState(PointerCycle::Hover);
}

void PixmapTextButton::leaveEvent(QEvent *)
{
    setState(PointerCycle::Normal);
}

void PixmapTextButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setState(PointerCycle::Pressed);
}

void PixmapTextButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Ignores a release that no press on this button came before.
    if (m_state != PointerCycle::Pressed)
        return;
    // Releasing outside cancels the click but still leaves the pressed state. The handler runs
    // while the state is still Pressed, and the button is used again after it, so a handler must
    // not delete the button directly.
    if (rect().contains(event->pos()))
        emitClicked();
    setState(m_afterRelease);
}

void PixmapTextButton::paintEvent(QPaintEvent *)
{
    // No style-sheet primitive: the links have no background.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QPixmap &pixmap = m_pixmaps[m_state];
    if (!pixmap.isNull()) {
        const QRect target = pixmapRect();
        // Scales to device pixels to stay sharp: a target 24 px wide at a ratio of 1.5 gets a 36
        // px pixmap, drawn into the same 24 px.
        const qreal dpr = devicePixelRatioF();
        painter.drawPixmap(target, pixmap.scaled(qRound(target.width() * dpr), qRound(target.height() * dpr),
                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    static const char *const colours[3] = {look::kPixmapTextNormal, look::kWhite, look::kAccent};
    painter.setPen(QColor(colours[m_state]));
    painter.setFont(look::font(kFontSize));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace kelto::widgets
