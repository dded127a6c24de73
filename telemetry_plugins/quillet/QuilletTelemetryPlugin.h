/*
 * A Qt plug-in that the host drives through TelemetryPluginInterface, with one effect member doing
 * the work on each sample.
 */
#pragma once

// The trim-wheel plug-in: the wheel follows the elevator trim while the
// autopilot flies.

#include "telemetry_plugins/shared/MSFS2024RotationEffectController.h"
#include "telemetry_process/TelemetryPluginInterface.h"

#include <QObject>

class QuilletTelemetryPlugin : public QObject, public TelemetryPluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.kelto.telemetry.plugin.1.0.0")
    Q_INTERFACES(TelemetryPluginInterface)
public:
    QuilletTelemetryPlugin();

    bool initialize() override;
    void onTelemetryData(const MSFSTelemetryData &data) override;
    QString pluginName() const override;
    bool executeCommand(const QString &command) override;

private:
    // Its callback reaches the wheel through the DeviceManager singleton, not through this object.
    MSFS2024RotationEffectController m_rotationEffect;
};
