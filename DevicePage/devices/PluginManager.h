#pragma once

#include "DevicePage/devices/PluginRecord.h"

#include <QMap>
#include <QObject>
#include <QString>

class QPluginLoader;

// The registry of device plug-ins: loads a plug-in library by uid on demand,
// checks that its root object implements DevicePluginInterface (by its IID), and
// keeps it loaded until the registry is destroyed at process exit. A library
// is loaded only when it passes isLoadablePlugin (DevicePage/devices/PluginFiles.h)
// right before the load. It keeps one PluginRecord per plug-in: loads and
// installs update it, widgets read it. Failures are logged and told by the
// return value and the record. GUI thread only.
class PluginManager : public QObject
{
    Q_OBJECT
public:
    static PluginManager *instance();

    bool loadPlugin(const QString &uid);
    bool isLoaded(const QString &uid) const;
    QObject *pluginInstance(const QString &uid) const; // null unless loaded
    // Why the last load of uid refused its library (unsigned, a link, outside
    // devicePlugins); empty when it was not refused.
    QString refusal(const QString &uid) const;
    // The record of uid. A plug-in without one (never loaded nor installed
    // in this run) is Downloaded when its library is on disk, else Listed.
    PluginRecord record(const QString &uid) const;
    // A download of uid was installed (its signature verified), or failed
    // with error. A loaded plug-in stays loaded: the new library is used
    // from the next start.
    void recordInstalled(const QString &uid);
    void recordInstallFailed(const QString &uid, const QString &error);

    // Unloads every loaded plug-in and forgets all records. The destructor
    // does this; tests call it to see the unload happen.
    void unloadAll();

private:
    PluginManager() = default;
    ~PluginManager() override;

    struct Entry
    {
        PluginRecord record;
        QPluginLoader *loader = nullptr;
        QObject *instance = nullptr;
    };
    void setRecord(const QString &uid, PluginRecord::State state, const QString &error);

    QMap<QString, Entry> m_registry;
};
