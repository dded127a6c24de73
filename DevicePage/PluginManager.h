#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QPluginLoader;

// The registry of device plug-ins: loads a plug-in library by uid on demand,
// checks that its root object implements DevicePluginInterface (by its IID), and
// keeps it loaded until the registry is destroyed at process exit. Failures
// are logged and told by the return value only. GUI thread only.
class PluginManager : public QObject
{
    Q_OBJECT
public:
    static PluginManager *instance();

    bool loadPlugin(const QString &uid);
    bool isLoaded(const QString &uid) const;
    QObject *pluginInstance(const QString &uid) const; // null unless loaded

    // Unloads every loaded plug-in and forgets all records. The destructor
    // does this; tests call it to see the unload happen.
    void unloadAll();

private:
    PluginManager() = default;
    ~PluginManager() override;

    struct LoadedPlugin
    {
        QPluginLoader *loader = nullptr;
        QObject *instance = nullptr;
        bool loaded = false;
    };
    void recordFailed(const QString &uid);

    QMap<QString, LoadedPlugin> registry;
};
