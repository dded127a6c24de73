#include "telemetry_plugins/orvan/DeviceManager.h"

#include "telemetry_plugins/frame/PluginFrame.h"
#include "telemetry_plugins/orvan/Controllers.h"

DeviceManager *DeviceManager::instance()
{
    static DeviceManager manager;
    return &manager;
}

DeviceManager::DeviceManager()
    : m_joystickController(new JoystickTelemetryMotorController(this))
    , m_throttleController(new ThrottleTelemetryMotorController(this))
{
}

DeviceManager::~DeviceManager()
{
    if (m_initialized)
        m_sdk.shutdown();
    delete m_throttleController;
    delete m_joystickController;
}

void DeviceManager::init()
{
    kelto::telemetry::initSdkOnce(m_sdk, m_initialized);
}

int DeviceManager::executeTask(const DeviceTask &task)
{
    if (!m_initialized)
        return kelto::telemetry::taskWithoutSdk();
    switch (task.type) {
    case JoystickMotorTask:
        return m_sdk.setJoystickMotorInfo(kelto::orvan::MotorInfo{task.level});
    case ThrottleMotorTask:
        return m_sdk.setThrottleMotorInfo(kelto::orvan::MotorInfo{task.level});
    default:
        return kelto::telemetry::unknownTask();
    }
}
