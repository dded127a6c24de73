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

// A plug-in is loaded only from a regular file that lies, with no symbolic
// link on the way, inside the application directory: a link could bring in
// code from anywhere. Empty when the file may be loaded, else why not.
QString refuseToLoad(const QString &appDir, const QString &relativePath)
{
    const QFileInfo file(QDir(appDir).filePath(relativePath));
    if (file.isSymLink())
        return QStringLiteral("是符号链接，拒绝加载");
    if (!file.exists())
        return QStringLiteral("文件不存在");
    if (!file.isFile())
        return QStringLiteral("不是普通文件");
    const QString root = QFileInfo(appDir).canonicalFilePath();
    if (root.isEmpty() || file.canonicalFilePath() != root + QLatin1Char('/') + relativePath)
        return QStringLiteral("路径含符号链接或不在程序目录内，拒绝加载");
    return QString();
}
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
        QString error = refuseToLoad(kelto::platform::applicationDirPath(),
                                     QLatin1String(kPluginFolder) + QLatin1Char('/') + fileName);
        TelemetryPluginInterface *plugin = nullptr;
        if (error.isEmpty()) {
            // The loader goes after each file; the library stays loaded.
            QPluginLoader loader(path);
            plugin = qobject_cast<TelemetryPluginInterface *>(loader.instance());
            if (!plugin)
                error = loader.errorString();
        }
        if (!plugin) {
            qWarning().noquote() << "❌ 插件加载失败：" + fileName;
            qWarning().noquote() << "  错误信息：" + error;
            continue;
        }
        qInfo().noquote() << "✅ 加载插件成功：" + plugin->pluginName();
        plugin->initialize();
        m_plugins.append(plugin);
    }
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
