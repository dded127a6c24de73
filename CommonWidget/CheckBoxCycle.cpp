/*
 * Turns pointer events on a button into box images and a checked flag. The owner passes its events
 * to handle, which ends in showLook for each visible change and returns true for the release
 * alone.
 */
#include "CommonWidget/CheckBoxCycle.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>

namespace kelto::widgets::look {

CheckBoxCycle::CheckBoxCycle(QWidget *button, QLabel *boxLabel, Show show)
    : m_button(button)
    , m_boxLabel(boxLabel)
    , m_show(std::move(show))
    , m_sheets{labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_default_4x.png"),
               labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_hover_4x.png"),
               labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_clicked_4x.png"),
               labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/checkedBox_selected_4x.png")}
{
    // Set directly, not through showLook, so neither the callback nor update() runs while the
    // owner is still being constructed.
    m_boxLabel->setStyleSheet(m_sheets[Default]);
}

void CheckBoxCycle::showLook(int look)
{
    m_boxLabel->setStyleSheet(m_sheets[look]);
    if (m_show)
        m_show(look);
    m_button->update();
}

void CheckBoxCycle::setChecked(bool checked)
{
    m_checked = checked;
    showLook(checked ? Selected : Default);
}

bool CheckBoxCycle::handle(const QObject *watched, const QEvent *event)
{
    if (watched != m_button)
        return false;
    switch (pointerEvent(event)) {
    case PointerEvent::HoverEnter:
        if (!m_checked)
            showLook(Hover);
        return false;
    case PointerEvent::HoverLeave:
        if (!m_checked)
            showLook(Default);
        return false;
    case PointerEvent::Press:
        showLook(Clicked);
        return false;
    case PointerEvent::Release:
        // Unchecking shows the default image even with the pointer still over the button; the
        // hover image returns with the next hover-enter.
        setChecked(!m_checked);
        return true;
    case PointerEvent::None:
        return false;
    }
    return false;
}

} // namespace kelto::widgets::look
