#pragma once

// The base of the buttons that react through their own event filter: it
// installs the pointer rule (WidgetLook.h), moves the button's PointerCycle
// with every event addressed to the button, and on the click calls
// emitClicked, where each class emits its own signalClicked with its own
// arguments. It paints by the style-sheet paint rule; painted classes
// override paintEvent.

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

namespace kelto::widgets {

class PointerButton : public QWidget
{
    Q_OBJECT

protected:
    using ClickOn = look::PointerCycle::ClickOn;
    using AfterRelease = look::PointerCycle::AfterRelease;

    PointerButton(ClickOn clickOn, AfterRelease afterRelease, QWidget *parent);

    virtual void emitClicked() = 0;

    look::PointerCycle &pointer() { return m_pointer; }
    int pointerState() const { return m_pointer.state(); }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    look::PointerCycle m_pointer;
};

} // namespace kelto::widgets
