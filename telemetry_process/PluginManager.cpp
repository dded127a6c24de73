/*
 * Loads a fixed set of plug-ins from a folder below the application directory and passes them
 * samples and commands. loadPlugins() fills m_plugins in the order of pluginNames(), and both
 * dispatch and commands walk that list; while it is empty, samples go nowhere and commands return
 * false. Plug-ins run in the caller's thread, so a slow one delays those after it.
 */
#include "telemetry_process/PluginManager.h"

#include "platform/AppPaths.h"
#include "telemetry_process/TelemetryPluginInterface.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {
const char kPluginFolder[] = "telemetryPlugins";
const char kPluginSuffix[] = ".so";

} // namespace

PluginManager *PluginManager::instance()
{
    static PluginManager manager;
    return &manager;
}

QString PluginManager::pluginFolder()
{
    return kelto::platform::applicationDirPath() + QLatin1Char('/') + QLatin1String(kPluginFolder);
}

QStringList PluginManager::pluginNames()
{
    // Each name is also the stem of a file name: StrovelTelemetryPlugin is loaded from
    // StrovelTelemetryPlugin.so.
    return {QStringLiteral("OrvanTelemetryPlugin"), QStringLiteral("QuilletTelemetryPlugin"),
            QStringLiteral("StrovelTelemetryPlugin")};
}

QString PluginManager::pluginFileName(const QString &pluginName)
{
    return pluginName + QLatin1String(kPluginSuffix);
}

bool PluginManager::loadPlugins()
{
    const QString folder = pluginFolder();
    QDir().mkpath(folder);
    for (const QString &name : pluginNames()) {
        const QString fileName = pluginFileName(name);
        const QString path = QDir(folder).absoluteFilePath(fileName);
        // The folder is part of the program: only its own regular files run,
        // never a link out of the application directory.
        QString error;
        TelemetryPluginInterface *plugin = nullptr;
        if (kelto::platform::isRegularFileInside(path, kelto::platform::applicationDirPath(), &error)) {
            // The loader goes after each file; the library stays loaded.
            QPluginLoader loader(path);
            // Null both when the library does not load and when its root object does not implement
            // the interface.
            plugin = qobject_cast<TelemetryPluginInterface *>(loader.instance());
            if (!plugin)
                error = loader.errorString();
        }
        // A plug-in that fails is logged and skipped, and the rest are still tried.
        if (!plugin) {
            qWarning().noquote() << "❌ 插件加载失败：" + fileName;
            qWarning().noquote() << "  错误信息：" + error;
            continue;
        }
        qInfo().noquote() << "✅ 加载插件成功：" + plugin->pluginName();
        // The result is not consulted: the plug-in joins the list and receives samples either way.
        plugin->initialize();
        m_plugins.append(plugin);
    }
    // One loaded plug-in is enough for success.
    return !m_plugins.isEmpty();
}

void PluginManager::dispatchTelemetryData(const MSFSTelemetryData &data)
{
    for (TelemetryPluginInterface *plugin : qAsConst(m_plugins))
        plugin->onTelemetryData(data);
}

bool PluginManager::callPluginCommand(const QString &pluginName, const QString &command)
{
    for (TelemetryPluginInterface *plugin : qAsConst(m_plugins)) {
        // Compares the name the plug-in itself reports, not its file name. The first match runs
        // the command and ends the search.
        if (plugin->pluginName() != pluginName)
            continue;
        const bool result = plugin->executeCommand(command);
        qInfo().noquote() << "向插件[" + pluginName + "]执行命令:" + command + "结果:"
                                 + (result ? QStringLiteral("true") : QStringLiteral("false"));
        return result;
    }
    qWarning().noquote() << "callPluginCommand 找不到插件:" + pluginName;
    return false;
}
