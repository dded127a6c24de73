/*
 * Holds the behaviour shared by the combo boxes: an opening button that toggles on press, rows
 * that select on press, and the setup of their list. Button and row each watch their own events
 * through an event filter, update their state, call emitClicked for the subclass, and pass the
 * event on to QWidget.
 */
#include "CommonWidget/ComboBoxParts.h"

#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"

#include <QMargins>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelto::widgets::combo {

ToggleButton::ToggleButton(QWidget *parent)
    : QWidget(parent)
{
    look::installPointerRule(this);
}

void ToggleButton::setLooks(std::vector<look::StateSheets> parts)
{
    // Replaces the earlier parts, so a call must name all of them at once.
    m_parts = std::move(parts);
    setLook(Closed);
}

void ToggleButton::setLook(int which)
{
    for (const look::StateSheets &part : m_parts)
        part(which);
}

void ToggleButton::resetState()
{
    m_open = false;
    setLook(Closed);
}

bool ToggleButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::HoverEnter:
            if (!m_open)
                setLook(Hover);
            break;
        case look::PointerEvent::HoverLeave:
            if (!m_open)
                setLook(Closed);
            break;
        case look::PointerEvent::Press:
            // The look is chosen from the old value, before the flip: a closed button shows Open,
            // then m_open becomes true. The report comes last, so a handler that calls resetState
            // keeps its closed look.
            setLook(m_open ? Closed : Open);
            m_open = !m_open;
            emitClicked(m_open);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToggleButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

Row::Row(const QString &text, const QSize &size, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setFixedSize(size);
    look::installPointerRule(this);
}

void Row::setSelected(bool selected)
{
    m_selected = selected;
    // State 2 goes with the flag; deselecting gives 0, even if the pointer is over the row.
    m_state = selected ? 2 : 0;
    update();
}

bool Row::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        const look::PointerEvent kind = look::pointerEvent(event);
        if (kind == look::PointerEvent::HoverEnter || kind == look::PointerEvent::HoverLeave) {
            // A selected row keeps state 2 when the pointer enters or leaves.
            if (!m_selected) {
                m_state = kind == look::PointerEvent::HoverEnter ? 1 : 0;
                update();
            }
        } else if (kind == look::PointerEvent::Press) {
            // Set before the report, so a handler already sees this row as selected.
            m_selected = true;
            emitClicked();
            m_state = 2;
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QColor Row::paintState(QPainter &painter, const QColor &selection) const
{
    if (m_state == 1) {
        painter.fillRect(rect(), look::white(25));
        return look::white();
    }
    if (m_state == 2) {
        // The tint is a copy because the line and the returned text colour need the selection
        // colour at its own alpha.
        QColor tint(selection);
        tint.setAlpha(25);
        painter.fillRect(rect(), tint);
        painter.setPen(QPen(selection, 2));
        // The end is fixed at y = 29, the last pixel of a 30 px row.
        painter.drawLine(0, 0, 0, 29);
        return selection;
    }
    return look::white(153);
}

void Row::paintText(QPainter &painter, const QRect &area, const QColor &colour) const
{
    painter.setFont(look::font(14));
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

QVBoxLayout *setUpList(QScrollArea *area, QWidget *container, int spacing, const QMargins &margins)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setContentsMargins(0, 0, 0, 0);
    // Lets the container follow the area's width, which matters as there is no horizontal bar to
    // reach cut-off rows.
    area->setWidgetResizable(true);
    area->setStyleSheet(AppConstants::kTransparentScrollAreaStyle);

    container->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    auto *layout = new QVBoxLayout(container);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

} // namespace kelto::widgets::combo
