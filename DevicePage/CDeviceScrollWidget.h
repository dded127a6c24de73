#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class CDeviceItem;
class CDeviceScrollItem;

// The device list: catalogue rows grouped by their group name, filtered by
// category tab and the only-downloaded box, with the current-connection (or
// last-connection) group first. It tracks the connected, in-use and selected
// devices and announces every selection.
class CDeviceScrollWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceScrollWidget(QWidget *parent = nullptr);
    ~CDeviceScrollWidget() override;

    void setPluginCache(const kelto::var::PluginCache &cache);
    void setConnected(const QString &uid, bool connected);
    void setUsing(const QString &uid);
    void setDownloaded(const QString &uid, bool downloaded);
    void setOriginalImage(const QString &uid, const QByteArray &image);
    QString usingUid() const { return usingUidValue; }
    QList<kelto::var::PluginInfo> connectedPluginInfoList() const;

    // Read-only views for the page and its tests.
    QString selectedUid() const { return selectedUidValue; }
    QList<CDeviceScrollItem *> groups() const;
    QList<CDeviceItem *> tilesOf(const QString &uid) const;
    kelto::var::PluginInfo pluginInfo(const QString &uid) const { return pluginInfos.value(uid); }

signals:
    void signalDeviceItemClicked(kelto::var::PluginInfo info, bool connected, bool inUse);

public slots:
    void slotOnShowFilter(int index);
    void slotOnOnlyShowDownloadedDevice(bool onlyDownloaded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    bool passesFilter(const kelto::var::PluginInfo &info) const;
    bool isLeadingTitle(const QString &name) const;
    void addTile(kelto::var::PluginInfo info, bool connected, const QString &groupName);
    void selectUid(const QString &uid);
    void selectFirstDevice();
    QList<CDeviceItem *> liveTiles(const QString &uid) const;

    QScrollArea *scrollArea = nullptr;
    QWidget *contentWidget = nullptr;
    QVBoxLayout *groupLayout = nullptr;
    QMap<QString, CDeviceScrollItem *> groupWidgets;
    QMap<QString, QList<QPointer<CDeviceItem>>> deviceTiles;
    QMap<QString, kelto::var::PluginInfo> pluginInfos;
    QSet<QString> connectedUids;
    int filterIndex = 0;
    QString selectedUidValue;
    QString usingUidValue;
    bool onlyDownloaded = false;
};
