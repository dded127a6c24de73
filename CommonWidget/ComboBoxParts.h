#pragma once

// What the combo boxes (tutorial and language) share: the base of their
// opening buttons, the base of their rows, and the borderless list inside its
// scroll area. Each class keeps its own signalClicked; the bases call
// emitClicked, where the class emits it.

#include "CommonWidget/PointerCycle.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <vector>

class QColor;
class QEvent;
class QMargins;
class QPainter;
class QRect;
class QScrollArea;
class QVBoxLayout;

namespace kelto::widgets::combo {

// The opening button: hover changes the look only while closed; a left press
// shows the other look, flips open and reports the new value. No event is
// consumed. It paints by the style-sheet paint rule.
class ToggleButton : public QWidget
{
    Q_OBJECT

public:
    enum Look { Closed = 0, Hover = 1, Open = 2 };

    // Closed look, not open; no signal.
    void resetState();
    bool isOpen() const { return m_open; }

protected:
    explicit ToggleButton(QWidget *parent);

    // The closed, hover and open sheets of the button's parts (its labels or
    // the button itself), put on in this order; shows the closed look.
    void setLooks(std::vector<look::StateSheets> parts);
    virtual void emitClicked(bool open) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setLook(int which);

    std::vector<look::StateSheets> m_parts;
    bool m_open = false;
};

// A row of the list, with states 0 normal, 1 hover, 2 selected. Hover shows
// only on a row that is not selected; a left press selects it (again, when it
// already is), reports it and then shows it selected. A row never deselects
// the others: the popup does that with selectByText.
class Row : public QWidget
{
    Q_OBJECT

public:
    QString text() const { return m_text; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    int state() const { return m_state; }

protected:
    Row(const QString &text, const QSize &size, QWidget *parent);

    virtual void emitClicked() = 0;

    // After the row's style sheet: the fill and the left line of its state
    // (hover white at alpha 25; selected the selection colour at alpha 25 with
    // a 2-px line of it along the left edge). Returns the text colour: white at
    // alpha 153 at rest, white on hover, the selection colour when selected.
    QColor paintState(QPainter &painter, const QColor &selection) const;
    // The text: left-aligned, vertically centred, 14 px.
    void paintText(QPainter &painter, const QRect &area, const QColor &colour) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_text;
    int m_state = 0;
    bool m_selected = false;
};

// Exactly the rows whose text is name look selected.
template <typename RowType>
void selectByText(const QVector<RowType *> &rows, const QString &name)
{
    for (RowType *row : rows)
        row->setSelected(row->text() == name);
}

// The list of rows: a borderless, transparent scroll area without horizontal
// bar and margins, around a transparent container with a vertical layout of
// the given spacing and margins. The caller sets the vertical bar, adds the
// rows and then puts the container into the area.
QVBoxLayout *setUpList(QScrollArea *area, QWidget *container, int spacing, const QMargins &margins);

} // namespace kelto::widgets::combo
