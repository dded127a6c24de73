#pragma once

#include "telemetry_process/TelemetryPluginInterface.h"

#include <QObject>

// A telemetry plug-in that drives no device: it reports every call to the
// recorder (TelemetryRecorder.h). Built once per name the host loads.
class FixtureTelemetryPlugin : public QObject, public TelemetryPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.kelto.telemetry.plugin.1.0.0")
    Q_INTERFACES(TelemetryPluginInterface)
public:
    bool initialize() override;
    void onTelemetryData(const MSFSTelemetryData &data) override;
    QString pluginName() const override;
    bool executeCommand(const QString &command) override;
};
