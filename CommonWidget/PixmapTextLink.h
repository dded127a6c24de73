#pragma once

// What the two pixmap-and-text links (CIconTextButton and
// CRightArrowTextButton) share: the pointer state (0 normal, 1 hover,
// 2 pressed), the three pixmaps and text colours it picks, and the rule of
// their own mouse and enter/leave handlers: enter is hover, leave normal, a
// left press pressed; while pressed, a release of any button is a click when
// it lies inside, and then the link goes to the state its class gives.

#include "CommonWidget/PointerCycle.h"

#include <QPixmap>
#include <QString>

#include <functional>

class QMouseEvent;
class QPainter;
class QRect;
class QWidget;

namespace kelto::widgets::look {

class PixmapTextLink
{
public:
    using State = PointerCycle::State;
    static constexpr int kFontSize = 14;
    static constexpr int kHeight = 20;

    PixmapTextLink(QWidget *button, State afterRelease);

    void setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed);

    void enter();
    void leave();
    void press(const QMouseEvent *event);
    // Calls click when the release is the click, before the state changes.
    void release(const QMouseEvent *event, const std::function<void()> &click);

    // Antialiasing and text antialiasing; no style-sheet primitive is drawn.
    static void setRenderHints(QPainter &painter);
    // The state's pixmap, if any, scaled to the device pixels of target
    // (smoothly, ignoring its aspect ratio) and drawn into it.
    void drawPixmap(QPainter &painter, const QRect &target) const;
    // The text in the state's colour, left-aligned and vertically centred.
    void drawText(QPainter &painter, const QRect &rect, const QString &text) const;

private:
    void setState(int state);

    QWidget *m_button;
    State m_afterRelease;
    int m_state = PointerCycle::Normal;
    QPixmap m_pixmaps[3]; // by State
};

} // namespace kelto::widgets::look
