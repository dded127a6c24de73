/*
 * Turns a button's raw events into a normal, hover or pressed state and tells the caller which
 * event was the click. handle classifies the event, and each change goes through setState, which
 * runs the optional Show callback and then asks for a repaint. StateSheets is one such callback,
 * and imageLabel builds one around a new child label.
 */
#include "CommonWidget/PointerCycle.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>
#include <QWidget>

namespace kelto::widgets::look {

PointerCycle::PointerCycle(QWidget *button, ClickOn clickOn, AfterRelease afterRelease, Show show)
    : m_button(button)
    , m_clickOn(clickOn)
    , m_afterRelease(afterRelease)
    , m_show(std::move(show))
{
}

void PointerCycle::setState(int state)
{
    m_state = state;
    if (m_show)
        m_show(state);
    m_button->update();
}

void PointerCycle::lock(int state)
{
    setState(state);
    // The lock stops handle only; a direct setState call still changes the look.
    m_locked = true;
}

bool PointerCycle::handle(const QObject *watched, const QEvent *event)
{
    if (watched != m_button || m_locked)
        return false;
    // Applies to the two hover cases below; a press or release moves the state even while it is
    // held.
    const bool held = m_holdPressed && m_state == Pressed;
    switch (pointerEvent(event)) {
    case PointerEvent::Press:
        setState(Pressed);
        return m_clickOn == ClickOn::Press;
    case PointerEvent::Release:
        // Keep matches neither branch: a press gives 2, the release leaves 2, and the next hover
        // leave gives 0, unless the pressed state is held.
        if (m_afterRelease == AfterRelease::Hover)
            setState(Hover);
        else if (m_afterRelease == AfterRelease::Normal)
            setState(Normal);
        return m_clickOn == ClickOn::Release;
    case PointerEvent::HoverEnter:
        if (!held)
            setState(Hover);
        return false;
    case PointerEvent::HoverLeave:
        if (!held)
            setState(Normal);
        return false;
    case PointerEvent::None:
        return false;
    }
    return false;
}

StateSheets::StateSheets(QWidget *target, const QString &normal, const QString &hover, const QString &pressed)
    : m_target(target)
    , m_sheets{normal, hover, pressed}
{
}

void StateSheets::operator()(int state) const
{
    // The state is used as an index unchecked, so it must be 0, 1 or 2.
    m_target->setStyleSheet(m_sheets[state]);
}

StateSheets imageLabel(QWidget *button, const QSize &size, const QString &defaultImage,
                       const QString &hoverImage, const QString &clickedImage)
{
    button->setFixedSize(size);
    auto *label = new QLabel(button);
    label->setGeometry(0, 0, size.width(), size.height());
    const StateSheets sheets(label, labelImageSheet(defaultImage), labelImageSheet(hoverImage),
                             labelImageSheet(clickedImage));
    // The button starts in the normal state without a setState call, so the first image has to be
    // put on here.
    sheets(PointerCycle::Normal);
    // The returned copy keeps a plain pointer to the label, which the button owns, so it must not
    // be called once the button is gone.
    return sheets;
}

} // namespace kelto::widgets::look
