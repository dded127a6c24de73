/*
 * Shows four text labels as tabs and marks the current one with bright text and a painted orange
 * bar. The labels handle no input themselves: eventFilter watches them, turns hover into a restyle
 * and a left-button release into a new index, a signal and a repaint. Both restyle and paintEvent
 * read index, so a change of it needs both to follow.
 */
#include "DevicePage/CTopSideBar.h"

#include "CommonWidget/WidgetLook.h"
#include "DevicePage/DevicePageText.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace kelto::devicepage;

CTopSideBar::CTopSideBar(QWidget *parent)
    : QWidget(parent)
    , ownStyle("CTopSideBar{background: transparent; border: none;}")
    , dimStyle(labelSheet(20, 400, "rgba(255, 255, 255, 0.6)"))
    , brightStyle(labelSheet(20, 440, "rgba(255, 255, 255, 1)"))
{
    setFixedSize(548, 46);
    setStyleSheet(ownStyle);
    // This order defines the index that signalClicked reports, from 0 for all to 3 for flight.
    const QString keys[] = {KeltoLumra_TopSideBar_Item_All, KeltoLumra_TopSideBar_Item_Racing,
                            KeltoLumra_TopSideBar_Item_Handstick, KeltoLumra_TopSideBar_Item_Flight};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setGeometry(143 * i, 0, 120, 30);
        label->setAlignment(Qt::AlignCenter);
        label->setText(translated(keys[i]));
        // Makes Qt send the label the hover events that eventFilter handles.
        label->setAttribute(Qt::WA_Hover);
        label->installEventFilter(this);
        tabLabels << label;
    }
    restyle(-1);
}

// Returns to the first tab without emitting signalClicked; a caller that needs the page to follow
// must see to it.
void CTopSideBar::reset()
{
    index = 0;
    restyle(-1);
    update();
}

void CTopSideBar::setClickable(bool value)
{
    clickable = value;
}

// Brightens the current tab and the hovered one; -1 matches no label and so means no hover. With
// index 1 and hoverIndex 3, labels 1 and 3 are bright.
void CTopSideBar::restyle(int hoverIndex)
{
    for (int i = 0; i < tabLabels.size(); ++i)
        tabLabels.at(i)->setStyleSheet(i == index || i == hoverIndex ? brightStyle : dimStyle);
}

bool CTopSideBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    const int tab = label ? tabLabels.indexOf(label) : -1;
    if (tab < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverEnter:
        if (clickable)
            restyle(tab);
        return true;
    case QEvent::HoverLeave:
        if (clickable)
            restyle(-1);
        return true;
    case QEvent::MouseButtonRelease: {
        // While the bar is locked, the release is swallowed and the tab stays.
        if (!clickable)
            return true;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        // A click on the current tab emits nothing. The index changes before the signal, so a slot
        // that calls currentIndex() gets the new tab.
        if (tab != index) {
            index = tab;
            restyle(-1);
            emit signalClicked(index);
            update();
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CTopSideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kelto::widgets::look::paintStyleSheet(this, painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 26), 2));
    painter.drawLine(0, height() - 2, width(), height() - 2);
    if (tabLabels.isEmpty())
        return;
    // Uses the same 143 px step as the labels. Index 2 gives a bar from x 286 to 406 at the bottom
    // edge and to 400 at the top, hence the slanted end.
    const int x = 143 * index;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#FF5500"));
    painter.drawPolygon(QPolygon({QPoint(x, height() - 6), QPoint(x + 114, height() - 6),
                                  QPoint(x + 120, height()), QPoint(x, height())}));
}
