#pragma once

// The yoke plug-in: vibration scenes on the yoke's motors and flight data on
// its screen panel.

#include "telemetry_plugins/shared/MSFS2024MotorEffectController.h"
#include "telemetry_plugins/shared/MSFS2024ScreenDataController.h"
#include "telemetry_process/TelemetryPluginInterface.h"

#include <QObject>

class StrovelTelemetryPlugin : public QObject, public TelemetryPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.kelto.telemetry.plugin.1.0.0")
    Q_INTERFACES(TelemetryPluginInterface)
public:
    StrovelTelemetryPlugin();

    bool initialize() override;
    void onTelemetryData(const MSFSTelemetryData &data) override;
    QString pluginName() const override;
    bool executeCommand(const QString &command) override;

private:
    MSFS2024MotorEffectController m_motorEffect;
    MSFS2024ScreenDataController m_screenData;
};
