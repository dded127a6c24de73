/*
 * Connects the telemetry host to the motors: samples and commands go to the effect controller,
 * whose callbacks send levels through the device manager's controllers.
 */
#include "telemetry_plugins/orvan/OrvanTelemetryPlugin.h"

#include "telemetry_plugins/frame/PluginFrame.h"
#include "telemetry_plugins/orvan/Controllers.h"
#include "telemetry_plugins/orvan/DeviceManager.h"

// Each callback looks up the manager when it is called and drops the result of setMotor, so a
// failed send does not reach the effect controller.
OrvanTelemetryPlugin::OrvanTelemetryPlugin()
    : m_motorEffect(kelto::telemetry::MotorSceneForm::stickAndThrottle(
        [](quint8 level) { DeviceManager::instance()->joystickMotorController()->setMotor(level); },
        [](quint8 level) { DeviceManager::instance()->throttleMotorController()->setMotor(level); }))
{
}

bool OrvanTelemetryPlugin::initialize()
{
    qInfo().noquote() << "Orvan插件：初始化设备";
    DeviceManager::instance()->init();
    // True whatever init did: a failed SDK start appears only in the log, and later levels are
    // answered with kTaskNotRun.
    return true;
}

void OrvanTelemetryPlugin::onTelemetryData(const MSFSTelemetryData &data)
{
    m_motorEffect.updateMotor(data);
}

QString OrvanTelemetryPlugin::pluginName() const
{
    return QStringLiteral("OrvanTelemetryPlugin");
}

bool OrvanTelemetryPlugin::executeCommand(const QString &command)
{
    return kelto::telemetry::runMotorCommand("Orvan", m_motorEffect, command);
}
