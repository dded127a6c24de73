/*
 * Hands a task to the wheel's SDK only while the owner accepts tasks, and passes the SDK's result
 * straight back to the caller.
 */
#include "telemetry_plugins/quillet/DeviceManager.h"

#include "telemetry_plugins/quillet/TelemetryController.h"

DeviceManager *DeviceManager::instance()
{
    static DeviceManager manager;
    return &manager;
}

DeviceManager::DeviceManager() : m_controller(new TelemetryController(this)) {}

DeviceManager::~DeviceManager()
{
    // The SDK is shut down first, while the controller still exists.
    shutdownSdk();
    delete m_controller;
}

int DeviceManager::executeTask(const DeviceTask &task)
{
    if (!acceptsTasks())
        return kelto::telemetry::kTaskNotRun;
    if (task.type != TelemetryTask)
        return kelto::telemetry::unknownTask();
    return m_sdk.setTelemetryInfo(kelto::quillet::TelemetryInfo{task.value, task.mode});
}
