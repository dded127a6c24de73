#pragma once

// What the combo boxes (tutorial and language) share: the opening button's
// toggle, the rows' hover and selection rule, and the borderless list inside
// its scroll area. The classes themselves stay apart; they call these.

#include "CommonWidget/WidgetLook.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

class QEvent;
class QMargins;
class QPainter;
class QRect;
class QScrollArea;
class QVBoxLayout;

namespace kelto::widgets::combo {

// The opening button's three looks.
enum ButtonLook { Closed = 0, Hover = 1, Open = 2 };

// The opening button's pointer rule: hover changes the look only while closed;
// a left press shows the other look and flips open. Returns true after a press,
// when the caller emits signalClicked(open).
template <typename SetLook>
bool toggleOnPointer(const QEvent *event, bool &open, SetLook setLook)
{
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::HoverEnter:
        if (!open)
            setLook(Hover);
        return false;
    case look::PointerEvent::HoverLeave:
        if (!open)
            setLook(Closed);
        return false;
    case look::PointerEvent::Press:
        setLook(open ? Closed : Open);
        open = !open;
        return true;
    default:
        return false;
    }
}

// Row states: 0 normal, 1 hover, 2 selected.
void setRowSelected(QWidget *row, int &state, bool &selected, bool value);

// A row's pointer rule: hover shows only on a row that is not selected; a left
// press selects it (again, when it already is), reports it through emitClicked
// and then shows it selected.
template <typename EmitClicked>
void rowOnPointer(QWidget *row, const QEvent *event, int &state, bool &selected, EmitClicked emitClicked)
{
    const look::PointerEvent kind = look::pointerEvent(event);
    if (kind == look::PointerEvent::HoverEnter || kind == look::PointerEvent::HoverLeave) {
        if (!selected) {
            state = kind == look::PointerEvent::HoverEnter ? 1 : 0;
            row->update();
        }
    } else if (kind == look::PointerEvent::Press) {
        selected = true;
        emitClicked();
        state = 2;
        row->update();
    }
}

// A row's paint, after its style sheet: the fill and the left line of its
// state (hover white at alpha 25; selected the selection colour at alpha 25
// with a 2-px line of it along the left edge). Returns the text colour: white
// at alpha 153 at rest, white on hover, the selection colour when selected.
QColor paintRowState(QPainter &painter, const QWidget *row, int state, const QColor &selection);
// The row's text: left-aligned, vertically centred, 14 px.
void paintRowText(QPainter &painter, const QRect &area, const QString &text, const QColor &colour);

// Exactly the rows whose text is name look selected.
template <typename Row>
void selectByText(const QVector<Row *> &rows, const QString &name)
{
    for (Row *row : rows)
        row->setSelected(row->text() == name);
}

// The list of rows: a borderless, transparent scroll area without horizontal
// bar and margins, around a transparent container with a vertical layout of
// the given spacing and margins. The caller sets the vertical bar, adds the
// rows and then puts the container into the area.
QVBoxLayout *setUpList(QScrollArea *area, QWidget *container, int spacing, const QMargins &margins);

} // namespace kelto::widgets::combo

