/*
 * Feeds every sample to the motor effects and then to the screen data; their callbacks pass levels
 * and records to the device manager's controllers. The send results are dropped there, so a failed
 * send does not hold up later samples.
 */
#include "telemetry_plugins/strovel/StrovelTelemetryPlugin.h"

#include "telemetry_plugins/frame/PluginFrame.h"
#include "telemetry_plugins/strovel/Controllers.h"
#include "telemetry_plugins/strovel/DeviceManager.h"

StrovelTelemetryPlugin::StrovelTelemetryPlugin()
    : m_motorEffect(kelto::telemetry::MotorSceneForm::yoke([](quint8 first, quint8 second) {
        // The manager is looked up inside the callback, at each send, not stored in the plug-in.
        DeviceManager::instance()->telemetryMotorController()->setMotor(first, second);
    }))
    , m_screenData([](const ScreenDataRecord &record) {
        DeviceManager::instance()->gameTelemetryController()->sendScreenData(record);
    })
{
}

bool StrovelTelemetryPlugin::initialize()
{
    qInfo().noquote() << "Strovel插件：初始化设备";
    DeviceManager::instance()->init();
    return true;
}

void StrovelTelemetryPlugin::onTelemetryData(const MSFSTelemetryData &data)
{
    m_motorEffect.updateMotor(data);
    m_screenData.updateScreen(data);
}

QString StrovelTelemetryPlugin::pluginName() const
{
    return QStringLiteral("StrovelTelemetryPlugin");
}

bool StrovelTelemetryPlugin::executeCommand(const QString &command)
{
    return kelto::telemetry::runMotorCommand("Strovel", m_motorEffect, command);
}
