/*
 * Turns the catalogue rows into grouped tiles and keeps track of which devices are connected, in
 * use and selected. The rows and these uids are the lasting state; tiles are thrown away and made
 * again by rebuild whenever the filter or a connection changes. One device can have two tiles, one
 * in its own group and one in the leading connection group, so styling works on a uid and not on a
 * single tile. Selections go through selectUid or selectFirstDevice, which announce them by
 * signal. setPluginCache must come first, because the setters ignore an unknown uid.
 */
#include "DevicePage/CDeviceScrollWidget.h"

#include "CommonWidget/CCustomScrollBar.h"
#include "DevicePage/CDeviceItem.h"
#include "DevicePage/CDeviceScrollItem.h"
#include "DevicePage/DevicePageText.h"
#include "core/AppConstants.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using kelto::devicepage::translated;
using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {
const QString kLastConnectedKey = QStringLiteral("Info/LastConnectedDevice");
} // namespace

CDeviceScrollWidget::CDeviceScrollWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(543, 539);
    scrollArea = new QScrollArea(this);
    scrollArea->setGeometry(0, 0, 543, 539);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent scroll bar keeps the usable width constant; three tiles need 3 * 130 + 2 * 48 =
    // 486 of the 543.
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setVerticalScrollBar(new CCustomScrollBar(10, 4, 0, scrollArea));
    scrollArea->setStyleSheet(AppConstants::kTransparentScrollAreaStyle);
    // Has no parent at first; setWidget below hands ownership to the scroll area once the layout
    // is in place.
    contentWidget = new QWidget;
    contentWidget->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    contentWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    groupLayout = new QVBoxLayout(contentWidget);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(20);
    groupLayout->setAlignment(Qt::AlignTop);
    scrollArea->setWidget(contentWidget);
}

CDeviceScrollWidget::~CDeviceScrollWidget()
{
    for (CDeviceScrollItem *group : qAsConst(groupWidgets))
        group->deleteLater();
}

// Starts over with a new catalogue: connections, use, selection and filters are all dropped, so
// the caller has to reset its tab and checkbox to match.
void CDeviceScrollWidget::setPluginCache(const PluginCache &cache)
{
    usingUidValue.clear();
    connectedUids.clear();
    selectedUidValue.clear();
    filterIndex = 0;
    onlyDownloaded = false;
    pluginInfos.clear();
    // Rows are keyed by uid, so a later row with the same uid replaces the earlier one.
    for (const PluginInfo &info : cache.list)
        pluginInfos.insert(info.pluginUID, info);
    rebuild();
    selectFirstDevice();
}

QList<PluginInfo> CDeviceScrollWidget::connectedPluginInfoList() const
{
    QList<PluginInfo> out;
    for (const QString &uid : connectedUids) {
        const auto it = pluginInfos.constFind(uid);
        // A connected device whose plug-in is not downloaded is left out.
        if (it != pluginInfos.constEnd() && it->isDownloaded)
            out << *it;
    }
    return out;
}

QList<CDeviceScrollItem *> CDeviceScrollWidget::groups() const
{
    QList<CDeviceScrollItem *> out;
    for (int i = 0; i < groupLayout->count(); ++i) {
        if (auto *group = qobject_cast<CDeviceScrollItem *>(groupLayout->itemAt(i)->widget()))
            out << group;
    }
    return out;
}

QList<CDeviceItem *> CDeviceScrollWidget::tilesOf(const QString &uid) const
{
    return liveTiles(uid);
}

QList<CDeviceItem *> CDeviceScrollWidget::liveTiles(const QString &uid) const
{
    QList<CDeviceItem *> out;
    // QPointer turns null when its tile is destroyed, so dead entries are skipped here.
    for (const QPointer<CDeviceItem> &tile : deviceTiles.value(uid)) {
        if (tile)
            out << tile;
    }
    return out;
}

// Compares with translated tab names, so a row's filterGroup has to be in the language of the
// page. Index 0 lets everything through, and an index outside 0 to 3 nothing.
bool CDeviceScrollWidget::passesFilter(const PluginInfo &info) const
{
    switch (filterIndex) {
    case 0: return true;
    case 1: return info.filterGroup == translated(KeltoLumra_TopSideBar_Item_Racing);
    case 2: return info.filterGroup == translated(KeltoLumra_TopSideBar_Item_Handstick);
    case 3: return info.filterGroup == translated(KeltoLumra_TopSideBar_Item_Flight);
    default: return false;
    }
}

bool CDeviceScrollWidget::isLeadingTitle(const QString &name) const
{
    return name == translated(KeltoLumra_DeviceScroll_Label_CurrentConn)
        || name == translated(KeltoLumra_DeviceScroll_Label_LastConn);
}

// Makes the tiles again from the stored state in three passes: ordinary groups, then connected
// devices, then the last connected one if none is connected. It sends no signal, so callers select
// afterwards where the page has to be told.
void CDeviceScrollWidget::rebuild()
{
    while (QLayoutItem *item = groupLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater acts once control is back in the event loop, so the old group is hidden
            // now to keep it from showing beside the new ones.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The maps must be emptied before tiles are added, or addTile would find groups that are about
    // to be deleted.
    groupWidgets.clear();
    deviceTiles.clear();

    // The map is walked in uid order, which also sets the order in which the ordinary groups
    // appear.
    for (const PluginInfo &info : qAsConst(pluginInfos)) {
        if ((!onlyDownloaded || info.isDownloaded) && passesFilter(info))
            addTile(info, connectedUids.contains(info.pluginUID), info.groupName);
    }
    const QString currentTitle = translated(KeltoLumra_DeviceScroll_Label_CurrentConn);
    // Adds a second tile under the current-connection title. The only-downloaded filter is not
    // applied here, so a connected device stays listed without its plug-in.
    for (const QString &uid : qAsConst(connectedUids)) {
        const auto it = pluginInfos.constFind(uid);
        if (it == pluginInfos.constEnd() || !passesFilter(*it))
            continue;
        PluginInfo copy = *it;
        copy.groupName = currentTitle;
        addTile(copy, true, currentTitle);
    }
    if (connectedUids.isEmpty()) {
        const QString last =
            ConfigManager::instance()->value(kelto::settings::kDeviceInfo, kLastConnectedKey).toString();
        const auto it = pluginInfos.constFind(last);
        // The remembered uid may be empty, missing from this catalogue or outside the current tab;
        // no group is made then.
        if (!last.isEmpty() && it != pluginInfos.constEnd() && passesFilter(*it)) {
            PluginInfo copy = *it;
            copy.groupName = translated(KeltoLumra_DeviceScroll_Label_LastConn);
            addTile(copy, false, copy.groupName);
        }
    }
}

void CDeviceScrollWidget::addTile(PluginInfo info, bool connected, const QString &groupName)
{
    // The connection groups go in at the top of the layout, and their tiles are prepended as well.
    const bool leading = isLeadingTitle(groupName);
    CDeviceScrollItem *group = groupWidgets.value(groupName);
    if (!group) {
        group = new CDeviceScrollItem(groupName, contentWidget);
        if (leading)
            groupLayout->insertWidget(0, group);
        else
            groupLayout->addWidget(group);
        groupWidgets.insert(groupName, group);
    }
    const QString uid = info.pluginUID;
    QList<QPointer<CDeviceItem>> &tiles = deviceTiles[uid];
    bool present = false;
    // Stops a second tile for the same device in one group, and with it a second entry in
    // deviceTiles.
    for (const QPointer<CDeviceItem> &tile : qAsConst(tiles)) {
        if (tile && tile->parentWidget() == group)
            present = true;
    }
    if (!present) {
        CDeviceItem *tile = leading ? group->prependDeviceItem(info, connected, false)
                                    : group->appendDeviceItem(info, connected, false);
        tiles.append(tile);
        tile->installEventFilter(this);
    }
    // Brings the device's tiles in all groups to the same state. It reads deviceTiles again, so a
    // new tile must be in that list by now.
    for (CDeviceItem *tile : liveTiles(uid)) {
        tile->setConnected(connected);
        if (uid == selectedUidValue)
            tile->setSelectedStyle();
        else
            tile->setNormalStyle();
        tile->setInUse(uid == usingUidValue);
    }
}

bool CDeviceScrollWidget::eventFilter(QObject *watched, QEvent *event)
{
    auto *tile = qobject_cast<CDeviceItem *>(watched);
    if (!tile)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        selectUid(tile->uid());
        // The press is consumed here; hover events are passed on after styling.
        return true;
    case QEvent::Enter:
        // Both tiles of a device light up together when the pointer is over either of them.
        for (CDeviceItem *t : liveTiles(tile->uid())) {
            if (!t->isSelected())
                t->setHoverStyle();
        }
        break;
    case QEvent::Leave:
        for (CDeviceItem *t : liveTiles(tile->uid())) {
            if (t->isSelected())
                t->setSelectedStyle();
            else
                t->setNormalStyle();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CDeviceScrollWidget::selectUid(const QString &uid)
{
    selectedUidValue = uid;
    // Resets all tiles first, since the previous selection may have had tiles in two groups.
    for (auto it = deviceTiles.constBegin(); it != deviceTiles.constEnd(); ++it) {
        for (CDeviceItem *tile : liveTiles(it.key()))
            tile->setNormalStyle();
    }
    bool connected = false;
    for (CDeviceItem *tile : liveTiles(uid)) {
        tile->setSelectedStyle();
        connected = tile->isConnected();
    }
    const auto it = pluginInfos.constFind(uid);
    // The row is sent from pluginInfos and not from the tile, so later changes to the download
    // flag or large image are included.
    if (it != pluginInfos.constEnd())
        emit signalDeviceItemClicked(*it, connected, uid == usingUidValue);
}

void CDeviceScrollWidget::selectFirstDevice()
{
    selectedUidValue.clear();
    for (CDeviceScrollItem *group : groups()) {
        if (CDeviceItem *first = group->firstDeviceItem()) {
            selectUid(first->uid());
            return;
        }
    }
    // With no tile left, an empty row tells the receiver that there is nothing to show.
    emit signalDeviceItemClicked(PluginInfo(), false, false);
}

void CDeviceScrollWidget::slotOnShowFilter(int index)
{
    filterIndex = index;
    rebuild();
    // Selects from the top again, even if the earlier device still passes the new filter.
    selectFirstDevice();
}

void CDeviceScrollWidget::slotOnOnlyShowDownloadedDevice(bool value)
{
    onlyDownloaded = value;
    rebuild();
    selectFirstDevice();
}

void CDeviceScrollWidget::setConnected(const QString &uid, bool connected)
{
    if (!pluginInfos.contains(uid))
        return;
    // Nothing has changed, so no rebuild is needed. A repeated connect of the selected device is
    // still announced again.
    if (connectedUids.contains(uid) == connected) {
        if (connected && uid == selectedUidValue)
            selectUid(uid);
        return;
    }
    if (connected)
        connectedUids.insert(uid);
    else
        connectedUids.remove(uid);
    // Stored on disconnect as well: if A and then B are unplugged, B is remembered. It must
    // precede rebuild, which reads the value when no device is connected.
    ConfigManager::instance()->setValue(kelto::settings::kDeviceInfo, kLastConnectedKey, uid);
    // Cleared before rebuild, because new tiles get their in-use tag by comparison with
    // usingUidValue.
    if (!connected && uid == usingUidValue) {
        usingUidValue.clear();
        for (CDeviceItem *tile : liveTiles(uid))
            tile->setInUse(false);
    }
    rebuild();
    // Losing the selected device moves the selection to the first tile; a change to another device
    // leaves the selection alone.
    if (uid == selectedUidValue) {
        if (connected)
            selectUid(uid);
        else
            selectFirstDevice();
    }
}

void CDeviceScrollWidget::setUsing(const QString &uid)
{
    if (!pluginInfos.contains(uid))
        return;
    if (!usingUidValue.isEmpty() && usingUidValue != uid) {
        for (CDeviceItem *tile : liveTiles(usingUidValue))
            tile->setInUse(false);
    }
    usingUidValue = uid;
    const QList<CDeviceItem *> tiles = liveTiles(uid);
    for (CDeviceItem *tile : tiles)
        tile->setInUse(true);
    // A device hidden by the filter has no tile: it is recorded as in use but neither selected nor
    // announced.
    if (!tiles.isEmpty())
        selectUid(uid);
}

void CDeviceScrollWidget::setDownloaded(const QString &uid, bool downloaded)
{
    auto it = pluginInfos.find(uid);
    if (it == pluginInfos.end())
        return;
    it->isDownloaded = downloaded;
    // Selecting the device announces the row with its new flag, and also makes it the current
    // selection.
    selectUid(uid);
}

void CDeviceScrollWidget::setOriginalImage(const QString &uid, const QByteArray &image)
{
    auto it = pluginInfos.find(uid);
    // Kept in the row so that the next selection already carries the image and need not request
    // it.
    if (it != pluginInfos.end())
        it->originalData = image;
}
