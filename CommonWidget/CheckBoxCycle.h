#pragma once

// The check box of CDownloadCheckButton and CSystemOptionButton: the box
// label's four images and the checked flag, moved by the events of the
// pointer rule (WidgetLook.h). Hover changes the look only while unchecked;
// a press shows the clicked image, checked or not; the release flips the
// flag and is the click. The button emits its own signalClicked(checked()).

#include <QString>

#include <functional>

class QEvent;
class QLabel;
class QObject;
class QWidget;

namespace kelto::widgets::look {

class CheckBoxCycle
{
public:
    enum Look { Default = 0, Hover = 1, Clicked = 2, Selected = 3 };
    // Puts a look on the button's other labels; called on every look change,
    // after the box image and before the button's update().
    using Show = std::function<void(int look)>;

    // Gives the box label the default image.
    CheckBoxCycle(QWidget *button, QLabel *boxLabel, Show show = {});

    // True when the event is the click; checked() is then the new value.
    bool handle(const QObject *watched, const QEvent *event);

    // For other labels that exist only after the box.
    void setShow(Show show) { m_show = std::move(show); }

    bool checked() const { return m_checked; }
    // The selected or the default look; no click.
    void setChecked(bool checked);

private:
    void showLook(int look);

    QWidget *m_button;
    QLabel *m_boxLabel;
    Show m_show;
    QString m_sheets[4]; // by Look
    bool m_checked = false;
};

} // namespace kelto::widgets::look
