#pragma once

// Where the build put the fixture telemetry plug-ins, and how to install them
// into an application directory. Link kelto_fixture_telemetry_plugins.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#ifndef KELTO_FIXTURE_TELEMETRY_PLUGIN_DIR
#error "link kelto_fixture_telemetry_plugins to use the fixture telemetry plug-ins"
#endif

namespace kelto::test {

inline QStringList telemetryPluginNames()
{
    return {QStringLiteral("OrvanTelemetryPlugin"), QStringLiteral("QuilletTelemetryPlugin"),
            QStringLiteral("StrovelTelemetryPlugin")};
}

inline QString builtTelemetryPlugin(const QString &name)
{
    return QStringLiteral(KELTO_FIXTURE_TELEMETRY_PLUGIN_DIR "/") + name + QStringLiteral(".so");
}

// Copies the named fixture plug-ins into <appDir>/telemetryPlugins.
inline bool installTelemetryPlugins(const QString &appDir,
                                    const QStringList &names = telemetryPluginNames())
{
    const QString folder = appDir + QStringLiteral("/telemetryPlugins");
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : names) {
        const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".so");
        QFile::remove(target);
        if (!QFile::copy(builtTelemetryPlugin(name), target))
            return false;
    }
    return true;
}

} // namespace kelto::test
