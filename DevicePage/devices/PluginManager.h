#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QPluginLoader;

// The registry of device plug-ins: loads a plug-in library by uid on demand,
// checks that its root object implements DevicePluginInterface (by its IID), and
// keeps it loaded until the registry is destroyed at process exit. A library
// is loaded only when it passes isLoadablePlugin (DevicePage/devices/PluginFiles.h)
// right before the load. Failures are logged and told by the return value;
// a refused library also by refusal(). GUI thread only.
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
        QString refusal;
    };
    void recordFailed(const QString &uid, const QString &refusal = QString());

    QMap<QString, LoadedPlugin> registry;
};
