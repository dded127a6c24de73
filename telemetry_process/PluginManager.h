#pragma once

#include "telemetry_process/MSFSTelemetryData.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TelemetryPluginInterface;

// The host of the telemetry plug-ins: loads OrvanTelemetryPlugin,
// QuilletTelemetryPlugin and StrovelTelemetryPlugin, in that order, from the
// files <name>.so in the telemetryPlugins folder of the application directory
// (regular files only, reached without symbolic links), and hands every
// sample to them in that order. A missing or broken library costs only that
// plug-in. The plug-in objects live as long as their libraries, which stay
// loaded until the process ends. Main thread only.
class PluginManager : public QObject
{
    Q_OBJECT
public:
    static PluginManager *instance();

    static QString pluginFolder();          // <application directory>/telemetryPlugins
    static QStringList pluginNames();        // in load order
    static QString pluginFileName(const QString &pluginName);

    bool loadPlugins(); // true when at least one plug-in was loaded
    void dispatchTelemetryData(const MSFSTelemetryData &data);
    // The command on the first plug-in of that exact name; false when none.
    bool callPluginCommand(const QString &pluginName, const QString &command);

    QList<TelemetryPluginInterface *> plugins() const { return m_plugins; }
    // Test seam: forgets the loaded plug-ins (their libraries stay loaded).
    void forgetPluginsForTesting() { m_plugins.clear(); }

private:
    PluginManager() = default;

    QList<TelemetryPluginInterface *> m_plugins;
};
