/*
 * Declares a group that owns its tiles as child widgets and tracks them both by uid and by display
 * order. Append and prepend differ just in the end of the order they add to.
 */
#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QHash>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class CDeviceItem;

// One titled group of the device list: a grid of tiles, three per row.
class CDeviceScrollItem : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceScrollItem(const QString &title, QWidget *parent = nullptr);

    CDeviceItem *appendDeviceItem(const kelto::var::PluginInfo &info, bool connected, bool inUse);
    CDeviceItem *prependDeviceItem(const kelto::var::PluginInfo &info, bool connected, bool inUse);
    // Null while the group has no tiles.
    CDeviceItem *firstDeviceItem() const;
    QVector<CDeviceItem *> tiles() const { return tileOrder; }
    QString title() const;
    bool isTitleVisible() const;
    // Row and column of a tile in the grid, or (-1, -1).
    QPair<int, int> gridPosition(CDeviceItem *tile) const;

private:
    CDeviceItem *addItem(const kelto::var::PluginInfo &info, bool connected, bool inUse, bool front);
    // Needed after a change of tileOrder, since a prepended tile shifts the position of the
    // others.
    void relayout();

    QLabel *titleLabel = nullptr;
    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *boxLayout = nullptr;
    int columnCount = 3;
    int boxSpacing = 16;
    int columnSpacing = 48;
    int rowSpacing = 20;
    int titleHeight = 30;
    QString titleStyle;
    // Holds the same tiles as tileOrder; addItem has to update both together.
    QHash<QString, CDeviceItem *> tilesByUid;
    QVector<CDeviceItem *> tileOrder;
};
