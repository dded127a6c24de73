/*
 * Feeds each telemetry sample to the rotation effect, whose callback sends the resulting value and
 * mode through the device manager's controller.
 */
#include "telemetry_plugins/quillet/QuilletTelemetryPlugin.h"

#include "telemetry_plugins/quillet/DeviceManager.h"
#include "telemetry_plugins/quillet/TelemetryController.h"

QuilletTelemetryPlugin::QuilletTelemetryPlugin()
    : m_rotationEffect([](quint16 value, quint8 mode) {
        DeviceManager::instance()->telemetryController()->setValue(value, mode);
    })
{
}

bool QuilletTelemetryPlugin::initialize()
{
    // True is returned whatever the device state, because the wheel may be plugged in later.
    DeviceManager::instance()->init();
    return true;
}

void QuilletTelemetryPlugin::onTelemetryData(const MSFSTelemetryData &data)
{
    m_rotationEffect.updateRotation(data);
}

QString QuilletTelemetryPlugin::pluginName() const
{
    return QStringLiteral("QuilletTelemetryPlugin");
}

bool QuilletTelemetryPlugin::executeCommand(const QString &)
{
    return false;
}
