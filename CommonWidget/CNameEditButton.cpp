/*
 * Turns the pointer events that reach eventFilter into an icon change and, on a press, a change of
 * mode. The icon depends on both the pointer state and m_editing, so showIcon has to run again
 * after the mode flips; the release or the next hover event does that.
 */
#include "CommonWidget/CNameEditButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
// The values are offsets within a group of three icons, so they must stay in step with the order
// of m_sheets.
enum Look { Normal = 0, Hover = 1, Pressed = 2 };
}

CNameEditButton::CNameEditButton(QWidget *parent)
    : QWidget(parent)
    , m_sheets{look::labelImageSheet("://resource/image/HomePage/UserWidget/nameEditButton_icon_0_4x.png"),
               look::labelImageSheet("://resource/image/HomePage/UserWidget/nameEditButton_icon_1_4x.png"),
               look::labelImageSheet("://resource/image/HomePage/UserWidget/nameEditButton_icon_2_4x.png"),
               look::labelImageSheet("://resource/image/HomePage/UserWidget/nameEditButton_icon_3_4x.png"),
               look::labelImageSheet("://resource/image/HomePage/UserWidget/nameEditButton_icon_4_4x.png"),
               look::labelImageSheet("://resource/image/HomePage/UserWidget/nameEditButton_icon_5_4x.png")}
    , m_label(new QLabel(this))
{
    setFixedSize(16, 16);
    m_label->setGeometry(0, 0, 16, 16);
    m_label->setStyleSheet(m_sheets.at(0));
    look::installPointerRule(this);
}

// Adds the pointer offset to the start of the mode's group: hovering while editing gives 3 + 1 =
// 4. lookIndex must stay within 0..2, or at() leaves the list.
void CNameEditButton::showIcon(int lookIndex)
{
    m_label->setStyleSheet(m_sheets.at((m_editing ? 3 : 0) + lookIndex));
}

bool CNameEditButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        // Runs before the flip, so the pressed icon belongs to the mode being left. From not
        // editing, the press shows icon 2 and the release then shows icon 3.
        showIcon(Pressed);
        m_editing = !m_editing;
        emit signalClicked(m_editing);
        break;
    case look::PointerEvent::Release:
    case look::PointerEvent::HoverLeave:
        showIcon(Normal);
        break;
    case look::PointerEvent::HoverEnter:
        showIcon(Hover);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CNameEditButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
