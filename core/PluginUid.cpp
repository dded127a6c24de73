/*
 * Builds plug-in file names in stages, passing a refused uid along as an empty string.
 */
#include "core/PluginUid.h"

namespace kelto::utils {

bool isSafePluginUid(const QString &uid)
{
    return !uid.isEmpty() && !uid.contains(QLatin1Char('/')) && !uid.contains(QLatin1Char('\\'))
           && !uid.contains(QStringLiteral(".."));
}

// "com.kelto.plugin.x" gives "com_kelto_plugin_x".
QString pluginFileBaseName(const QString &uid)
{
    if (!isSafePluginUid(uid))
        return QString();
    QString name = uid;
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString pluginDllFileName(const QString &uid)
{
    const QString base = pluginFileBaseName(uid);
    // Without this test a refused uid would become ".so".
    return base.isEmpty() ? QString() : base + QStringLiteral(".so");
}

} // namespace kelto::utils
