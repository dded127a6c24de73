/*
 * Scrolls a list sideways from the vertical wheel and thins out the bar's signals. The first value
 * change starts a single-shot timer and blocks the bar, and the timeout unblocks it.
 */
#include "CommonWidget/CGameScrollArea.h"

#include "CommonWidget/CScrollBar.h"

#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {
constexpr int kUnblockMs = 10;
}

CGameScrollArea::CGameScrollArea(QWidget *parent)
    : QScrollArea(parent)
    , m_unblockTimer(new QTimer(this))
{
    auto *bar = new CScrollBar(this);
    setHorizontalScrollBar(bar);
    m_unblockTimer->setSingleShot(true);
    m_unblockTimer->setInterval(kUnblockMs);
    connect(m_unblockTimer, &QTimer::timeout, this, &CGameScrollArea::slotOnTimeout);
    connect(bar, &QScrollBar::valueChanged, this, &CGameScrollArea::slotOnValueChanged);
}

void CGameScrollArea::slotOnValueChanged()
{
    // The block stops later emissions, not the one that led here, so that change still reaches its
    // other receivers.
    if (!m_unblockTimer->isActive())
        m_unblockTimer->start();
    horizontalScrollBar()->blockSignals(true);
}

void CGameScrollArea::slotOnTimeout()
{
    horizontalScrollBar()->blockSignals(false);
}

void CGameScrollArea::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // One wheel notch of 120 moves the bar by 60; turning up gives a smaller value, towards the
    // left.
    if (delta != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta / 2);
    QScrollArea::wheelEvent(event);
}
