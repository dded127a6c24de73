/*
 * Keeps one registry entry per plug-in uid, with its last known state and, once loaded, its
 * QPluginLoader and root object. loadPlugin() goes from path to signature check to load to
 * interface check, and records the reason wherever it stops. PluginDownload reports its install
 * results into the same registry, but these never replace a Loaded state. Loaded libraries stay
 * until unloadAll().
 */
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
    for (auto it = m_registry.begin(); it != m_registry.end(); ++it) {
        QPluginLoader *loader = it.value().loader;
        // An entry without a loader holds just a record, so there is nothing to unload.
        if (!loader)
            continue;
        // Deleting a QPluginLoader does not unload its library, hence the explicit call. Unloading
        // also deletes the root object, so pointers from pluginInstance() must not be used
        // afterwards.
        if (loader->isLoaded())
            loader->unload();
        delete loader;
    }
    m_registry.clear();
}

bool PluginManager::loadPlugin(const QString &uid)
{
    spdlog::info("start load plugin {}", uid.toStdString());
    const auto found = m_registry.constFind(uid);
    // Only the Loaded state ends the call early; after a failure or refusal a later call tries
    // again from the start.
    if (found != m_registry.constEnd() && found.value().record.state == PluginRecord::State::Loaded) {
        spdlog::info("Plugin already loaded: {}", uid.toStdString());
        return true;
    }

    // A refused uid gives an empty path, which is never looked up on disk.
    const QString path = kelto::devicepage::pluginDllPath(uid);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        spdlog::info("Plugin file not found: {}", path.toStdString());
        setRecord(uid, PluginRecord::State::Failed, QStringLiteral("file not found"));
        return false;
    }
    // Loading runs the library's code (its static constructors run before
    // any interface check), so only a signed library in its own place is
    // loaded, checked right before the load.
    QString reason;
    if (!kelto::devicepage::isLoadablePlugin(uid, &reason)) {
        spdlog::warn("Plugin refused: {}, reason: {}", uid.toStdString(), reason.toStdString());
        setRecord(uid, PluginRecord::State::Refused, reason);
        return false;
    }

    auto *loader = new QPluginLoader(path);
    // instance() loads the library if needed and returns null when that fails.
    QObject *root = loader->instance();
    if (!root) {
        spdlog::info("Failed to load plugin: {}, error: {}", uid.toStdString(),
                     loader->errorString().toStdString());
        // The error text belongs to the loader, so it is read before the loader is deleted.
        setRecord(uid, PluginRecord::State::Failed, loader->errorString());
        delete loader;
        return false;
    }
    if (!qobject_cast<DevicePluginInterface *>(root)) {
        spdlog::info("插件未实现 DevicePluginInterface 接口：{}", uid.toStdString());
        delete loader;
        setRecord(uid, PluginRecord::State::Failed, QStringLiteral("no device plug-in interface"));
        return false;
    }

    // Replaces an earlier failed or refused record. The registry now owns the loader, which must
    // outlive this call so that unloadAll() can unload through it.
    m_registry.insert(uid, Entry{PluginRecord{uid, PluginRecord::State::Loaded, QString()}, loader, root});
    spdlog::info("end load plugin {}", uid.toStdString());
    return true;
}

bool PluginManager::isLoaded(const QString &uid) const
{
    const auto it = m_registry.constFind(uid);
    return it != m_registry.constEnd() && it.value().record.state == PluginRecord::State::Loaded;
}

QObject *PluginManager::pluginInstance(const QString &uid) const
{
    return isLoaded(uid) ? m_registry.value(uid).instance : nullptr;
}

QString PluginManager::refusal(const QString &uid) const
{
    const PluginRecord record = m_registry.value(uid).record;
    // A plain load failure gives an empty string here; its text is available through record().
    return record.state == PluginRecord::State::Refused ? record.error : QString();
}

PluginRecord PluginManager::record(const QString &uid) const
{
    // A stored record wins over the disk. Without one, the state is worked out from whether the
    // file exists and is not stored, so a later call looks again.
    const auto it = m_registry.constFind(uid);
    if (it != m_registry.constEnd())
        return it.value().record;
    const bool installed = kelto::devicepage::pluginDllExists(uid);
    return PluginRecord{uid, installed ? PluginRecord::State::Downloaded : PluginRecord::State::Listed, QString()};
}

void PluginManager::recordInstalled(const QString &uid)
{
    // A loaded plug-in keeps its state because its code is still in memory: any other state would
    // make pluginInstance() return null and let loadPlugin() create a second loader.
    if (!isLoaded(uid))
        setRecord(uid, PluginRecord::State::Verified, QString());
}

void PluginManager::recordInstallFailed(const QString &uid, const QString &error)
{
    if (!isLoaded(uid))
        setRecord(uid, PluginRecord::State::Failed, error);
}

void PluginManager::setRecord(const QString &uid, PluginRecord::State state, const QString &error)
{
    // Creates the entry if it is missing and replaces just the record; a loader and instance
    // already there are kept.
    Entry &entry = m_registry[uid];
    entry.record = PluginRecord{uid, state, error};
}
