/*
 * Routes each controller task to the SDK send for its type, once the manager accepts tasks. The
 * constructor gives both controllers a pointer back to the manager.
 */
#include "telemetry_plugins/strovel/DeviceManager.h"

#include "telemetry_plugins/strovel/Controllers.h"

DeviceManager *DeviceManager::instance()
{
    static DeviceManager manager;
    return &manager;
}

DeviceManager::DeviceManager()
    : m_motorController(new TelemetryMotorController(this))
    , m_screenController(new GameTelemetryController(this))
{
}

DeviceManager::~DeviceManager()
{
    // Comes first, while the controllers still exist; the SdkOwner base is destroyed after this
    // body.
    shutdownSdk();
    delete m_screenController;
    delete m_motorController;
}

int DeviceManager::executeTask(const DeviceTask &task)
{
    if (!acceptsTasks())
        return kelto::telemetry::kTaskNotRun;
    switch (task.type) {
    case MotorTask:
        return m_sdk.setMotorInfo(task.motor[0], task.motor[1]);
    case ScreenDataTask:
        return m_sdk.setScreenDataInfo(task.screen);
    default:
        return kelto::telemetry::unknownTask();
    }
}
