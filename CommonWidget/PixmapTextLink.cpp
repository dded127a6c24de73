/*
 * Holds the pointer state of a link widget and draws the link from it. The button forwards its
 * enter, leave, press and release events here; each change goes through setState, which stores the
 * state and asks for a repaint. During that repaint, drawPixmap and drawText use the stored state
 * as an index, so pixmap and text colour always match.
 */
#include "CommonWidget/PixmapTextLink.h"

#include "CommonWidget/WidgetLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace kelto::widgets::look {

PixmapTextLink::PixmapTextLink(QWidget *button, State afterRelease)
    : m_button(button)
    , m_afterRelease(afterRelease)
{
}

void PixmapTextLink::setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed)
{
    m_pixmaps[PointerCycle::Normal] = normal;
    m_pixmaps[PointerCycle::Hover] = hover;
    m_pixmaps[PointerCycle::Pressed] = pressed;
    m_button->update();
}

void PixmapTextLink::setState(int state)
{
    m_state = state;
    m_button->update();
}

void PixmapTextLink::enter()
{
    setState(PointerCycle::Hover);
}

void PixmapTextLink::leave()
{
    setState(PointerCycle::Normal);
}

void PixmapTextLink::press(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setState(PointerCycle::Pressed);
}

void PixmapTextLink::release(const QMouseEvent *event, const std::function<void()> &click)
{
    // A right press leaves the state at hover, so its release ends here without a click.
    if (m_state != PointerCycle::Pressed)
        return;
    if (m_button->rect().contains(event->pos()))
        click();
    // The link and its button are still used after click returns, so click must not destroy either
    // of them directly.
    setState(m_afterRelease);
}

void PixmapTextLink::setRenderHints(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

void PixmapTextLink::drawPixmap(QPainter &painter, const QRect &target) const
{
    const QPixmap &pixmap = m_pixmaps[m_state];
    if (pixmap.isNull())
        return;
    const qreal dpr = m_button->devicePixelRatioF();
    // At a device pixel ratio of 1.5 a 20 x 20 target gives a 30 x 30 pixmap, which drawPixmap
    // then fits back into the 20 x 20 logical rectangle without losing detail.
    const QPixmap scaled = pixmap.scaled(qRound(target.width() * dpr), qRound(target.height() * dpr),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap(target, scaled);
}

void PixmapTextLink::drawText(QPainter &painter, const QRect &rect, const QString &text) const
{
    // The order follows State: normal, hover, pressed.
    static const char *const colours[3] = {kPixmapTextNormal, kWhite, kAccent};
    painter.setPen(QColor(colours[m_state]));
    painter.setFont(font(kFontSize));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace kelto::widgets::look
