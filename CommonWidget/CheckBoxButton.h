#pragma once

// The base of the two check-box buttons (CDownloadCheckButton and
// CSystemOptionButton): the box label and its CheckBoxCycle, moved by the
// button's own event filter. On the click it calls emitClicked with the new
// checked value, where each class emits its own signalClicked. It paints by
// the style-sheet paint rule.

#include "CommonWidget/CheckBoxCycle.h"

#include <QWidget>

class QLabel;

namespace kelto::widgets {

class CheckBoxButton : public QWidget
{
    Q_OBJECT

public:
    bool isChecked() const { return m_box.checked(); }

protected:
    // Creates the box label with the default image; the class places it.
    explicit CheckBoxButton(QWidget *parent);

    virtual void emitClicked(bool checked) = 0;

    QLabel *boxLabel() const { return m_boxLabel; }
    look::CheckBoxCycle &box() { return m_box; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_boxLabel;
    look::CheckBoxCycle m_box;
};

} // namespace kelto::widgets
