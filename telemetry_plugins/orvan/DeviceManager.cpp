/*
 * Keeps the library's single device manager and routes each motor task by its type to the matching
 * SDK send, refusing tasks until init has started the SDK.
 */
#include "telemetry_plugins/orvan/DeviceManager.h"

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
    // Stops the SDK while the controllers still exist. The base class calls this again later,
    // which does nothing because the flag is already cleared.
    shutdownSdk();
    delete m_throttleController;
    delete m_joystickController;
}

int DeviceManager::executeTask(const DeviceTask &task)
{
    if (!acceptsTasks())
        return kelto::telemetry::kTaskNotRun;
    switch (task.type) {
    case JoystickMotorTask:
        return m_sdk.setJoystickMotorInfo(kelto::orvan::MotorInfo{task.level});
    case ThrottleMotorTask:
        return m_sdk.setThrottleMotorInfo(kelto::orvan::MotorInfo{task.level});
    default:
        return kelto::telemetry::unknownTask();
    }
}
