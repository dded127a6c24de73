/*
 * Holds one titled group of tiles and keeps them in a grid. New tiles enter through addItem, which
 * refuses duplicates by uid, records the tile in a hash and an ordered list, and then has relayout
 * place the whole order again. The ordered list decides the positions; the grid is just derived
 * from it.
 */
#include "DevicePage/CDeviceScrollItem.h"

#include "DevicePage/CDeviceItem.h"
#include "DevicePage/DevicePageText.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

CDeviceScrollItem::CDeviceScrollItem(const QString &title, QWidget *parent)
    : QWidget(parent)
    , titleStyle(kelto::devicepage::labelSheet(20, 440, "rgba(255, 255, 255, 0.6)"))
{
    boxLayout = new QVBoxLayout(this);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(boxSpacing);
    titleLabel = new QLabel(this);
    titleLabel->setFixedHeight(titleHeight);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->setStyleSheet(titleStyle);
    kelto::devicepage::setPlainText(titleLabel, title); // group names come from the server
    // The title stays hidden until addItem adds the first tile, so an empty group shows no
    // heading.
    titleLabel->hide();
    boxLayout->addWidget(titleLabel);
    gridLayout = new QGridLayout;
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(columnSpacing);
    gridLayout->setVerticalSpacing(rowSpacing);
    gridLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boxLayout->addLayout(gridLayout);
}

QString CDeviceScrollItem::title() const
{
    return titleLabel->text();
}

bool CDeviceScrollItem::isTitleVisible() const
{
    // Uses isHidden because isVisible would also be false while a parent is hidden, as the list is
    // at first.
    return !titleLabel->isHidden();
}

CDeviceItem *CDeviceScrollItem::appendDeviceItem(const kelto::var::PluginInfo &info, bool connected, bool inUse)
{
    return addItem(info, connected, inUse, false);
}

CDeviceItem *CDeviceScrollItem::prependDeviceItem(const kelto::var::PluginInfo &info, bool connected, bool inUse)
{
    return addItem(info, connected, inUse, true);
}

CDeviceItem *CDeviceScrollItem::addItem(const kelto::var::PluginInfo &info, bool connected, bool inUse, bool front)
{
    // A uid already in the group returns its existing tile unchanged; the connected and inUse
    // arguments are then ignored.
    if (CDeviceItem *existing = tilesByUid.value(info.pluginUID))
        return existing;
    titleLabel->show();
    auto *tile = new CDeviceItem(info, this);
    tile->setConnected(connected);
    tile->setInUse(inUse);
    tilesByUid.insert(info.pluginUID, tile);
    if (front)
        tileOrder.prepend(tile);
    else
        tileOrder.append(tile);
    relayout();
    return tile;
}

CDeviceItem *CDeviceScrollItem::firstDeviceItem() const
{
    return tileOrder.isEmpty() ? nullptr : tileOrder.first();
}

QPair<int, int> CDeviceScrollItem::gridPosition(CDeviceItem *tile) const
{
    // indexOf gives -1 for a tile that is not in this grid.
    const int index = gridLayout->indexOf(tile);
    if (index < 0)
        return {-1, -1};
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    gridLayout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column};
}

void CDeviceScrollItem::relayout()
{
    // takeAt hands over the layout item, not the widget, so deleting it leaves the tile alive as a
    // child of this group.
    while (QLayoutItem *item = gridLayout->takeAt(0))
        delete item;
    // Fills row by row: with three columns, index 4 goes to row 4 / 3 = 1 and column 4 % 3 = 1.
    for (int i = 0; i < tileOrder.size(); ++i)
        gridLayout->addWidget(tileOrder.at(i), i / columnCount, i % columnCount);
}
