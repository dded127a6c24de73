/*
 * Declares the Qt plug-in object that takes telemetry samples and text commands and passes both to
 * the one effect controller it owns.
 */
#pragma once

// The stick-and-throttle plug-in: vibration scenes on the stick's and the
// throttle's motors.

#include "telemetry_plugins/shared/MSFS2024MotorEffectController.h"
#include "telemetry_process/TelemetryPluginInterface.h"

#include <QObject>

// Q_INTERFACES is what lets qobject_cast turn the loaded QObject into a TelemetryPluginInterface.
class OrvanTelemetryPlugin : public QObject, public TelemetryPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.kelto.telemetry.plugin.1.0.0")
    Q_INTERFACES(TelemetryPluginInterface)
public:
    OrvanTelemetryPlugin();

    bool initialize() override;
    void onTelemetryData(const MSFSTelemetryData &data) override;
    QString pluginName() const override;
    bool executeCommand(const QString &command) override;

private:
    MSFS2024MotorEffectController m_motorEffect;
};
