#include "DevicePage/devices/PluginManager.h"

#include "DevicePage/devices/PluginFiles.h"
#include "common/DevicePluginInterface.h"
#include "core/CommonUtils.h"

#include <QFileInfo>
#include <QPluginLoader>

#include <spdlog/spdlog.h>

PluginManager *PluginManager::instance()
{
    static PluginManager manager;
    return &manager;
}

PluginManager::~PluginManager()
{
    unloadAll();
}

void PluginManager::unloadAll()
{
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        QPluginLoader *loader = it.value().loader;
        if (!loader)
            continue;
        if (loader->isLoaded())
            loader->unload();
        delete loader;
    }
    registry.clear();
}

bool PluginManager::loadPlugin(const QString &uid)
{
    spdlog::info("start load plugin {}", uid.toStdString());
    const auto found = registry.constFind(uid);
    if (found != registry.constEnd() && found.value().loaded) {
        spdlog::info("Plugin already loaded: {}", uid.toStdString());
        return true;
    }

    // A refused uid gives an empty path, which is never looked up on disk.
    const QString path = kelto::devicepage::pluginDllPath(uid);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        spdlog::info("Plugin file not found: {}", path.toStdString());
        recordFailed(uid);
        return false;
    }
    // Loading runs the library's code (its static constructors run before
    // any interface check), so only a signed library in its own place is
    // loaded, checked right before the load.
    QString reason;
    if (!kelto::devicepage::isLoadablePlugin(uid, &reason)) {
        spdlog::warn("Plugin refused: {}, reason: {}", uid.toStdString(), reason.toStdString());
        recordFailed(uid, reason);
        return false;
    }

    auto *loader = new QPluginLoader(path);
    QObject *root = loader->instance();
    if (!root) {
        spdlog::info("Failed to load plugin: {}, error: {}", uid.toStdString(),
                     loader->errorString().toStdString());
        delete loader;
        recordFailed(uid);
        return false;
    }
    if (!qobject_cast<DevicePluginInterface *>(root)) {
        spdlog::info("插件未实现 DevicePluginInterface 接口：{}", uid.toStdString());
        delete loader;
        recordFailed(uid);
        return false;
    }

    registry.insert(uid, LoadedPlugin{loader, root, true});
    spdlog::info("end load plugin {}", uid.toStdString());
    return true;
}

bool PluginManager::isLoaded(const QString &uid) const
{
    const auto it = registry.constFind(uid);
    return it != registry.constEnd() && it.value().loaded;
}

QObject *PluginManager::pluginInstance(const QString &uid) const
{
    const auto it = registry.constFind(uid);
    return it != registry.constEnd() && it.value().loaded ? it.value().instance : nullptr;
}

QString PluginManager::refusal(const QString &uid) const
{
    return registry.value(uid).refusal;
}

void PluginManager::recordFailed(const QString &uid, const QString &refusal)
{
    auto it = registry.find(uid);
    if (it == registry.end())
        it = registry.insert(uid, LoadedPlugin{});
    it.value().loaded = false;
    it.value().refusal = refusal;
}
