/*
 * Builds a scroll area as a child of owner, which therefore deletes it; the size is read from
 * owner once, so a later resize of owner does not reach the area.
 */
#include "GamePage/ScrollColumn.h"

#include "CommonWidget/CCustomScrollBar.h"

#include <QScrollArea>

namespace kelto::games {

QScrollArea *addScrollColumn(QWidget *owner, QWidget *content)
{
    auto *area = new QScrollArea(owner);
    area->setGeometry(owner->rect());
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidgetResizable(true);
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    area->setWidget(content);
    area->setVerticalScrollBar(new CCustomScrollBar(6, 3, 1, area));
    return area;
}

} // namespace kelto::games
