#pragma once

// The pointer state that a button takes its look from (0 normal, 1 hover,
// 2 pressed), moved by the events of the pointer rule (WidgetLook.h). A
// button (PointerButton) passes it what its own eventFilter sees and emits
// its own signalClicked when handle() answers true, so every class keeps its
// own signal, its arguments and its emit point.

#include <QString>

#include <functional>

class QEvent;
class QObject;
class QSize;
class QWidget;

namespace kelto::widgets::look {

class PointerCycle
{
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2 };
    // Which left-button event is the click; a release counts wherever the
    // pointer is by then.
    enum class ClickOn { Press, Release };
    // What a left release does to the state: nothing (the pressed look stays
    // until the hover leaves), back to hover, or back to normal.
    enum class AfterRelease { Keep, Hover, Normal };
    // Puts the look of a state on show (the sheets of the button or of its
    // labels); called on every state change, before the button's update().
    using Show = std::function<void(int state)>;

    PointerCycle(QWidget *button, ClickOn clickOn, AfterRelease afterRelease, Show show = {});

    // Moves the state for an event addressed to the button. True when the
    // event is the click; by then the new look is on show.
    bool handle(const QObject *watched, const QEvent *event);

    int state() const { return m_state; }
    void setState(int state);
    // For a look that is known only once the button's parts exist.
    void setShow(Show show) { m_show = std::move(show); }
    // Puts the button into a final state: handle() ignores every event from
    // then on.
    void lock(int state);
    // While held, hover enter and leave leave the pressed state alone, so
    // only setState ends it.
    void holdPressed(bool hold) { m_holdPressed = hold; }

private:
    QWidget *m_button;
    ClickOn m_clickOn;
    AfterRelease m_afterRelease;
    Show m_show;
    int m_state = Normal;
    bool m_holdPressed = false;
    bool m_locked = false;
};

// A PointerCycle::Show that puts one of three kept style sheets (normal,
// hover, pressed) on one widget: a child label or the button itself.
class StateSheets
{
public:
    StateSheets(QWidget *target, const QString &normal, const QString &hover, const QString &pressed);
    void operator()(int state) const;

private:
    QWidget *m_target;
    QString m_sheets[3];
};

// The image label of a button: the button gets the fixed size, and a child
// label covering it shows the default image; the returned Show puts the
// default, hover or clicked image on it.
StateSheets imageLabel(QWidget *button, const QSize &size, const QString &defaultImage,
                       const QString &hoverImage, const QString &clickedImage);

} // namespace kelto::widgets::look
