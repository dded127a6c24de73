#include "telemetry_plugins/quillet/DeviceManager.h"

#include "telemetry_plugins/frame/PluginFrame.h"
#include "telemetry_plugins/quillet/TelemetryController.h"

DeviceManager *DeviceManager::instance()
{
    static DeviceManager manager;
    return &manager;
}

DeviceManager::DeviceManager() : m_controller(new TelemetryController(this)) {}

DeviceManager::~DeviceManager()
{
    if (m_initialized)
        m_sdk.shutdown();
    delete m_controller;
}

void DeviceManager::init()
{
    kelto::telemetry::initSdkOnce(m_sdk, m_initialized);
}

int DeviceManager::executeTask(const DeviceTask &task)
{
    if (!m_initialized)
        return kelto::telemetry::taskWithoutSdk();
    if (task.type != TelemetryTask)
        return kelto::telemetry::unknownTask();
    return m_sdk.setTelemetryInfo(kelto::quillet::TelemetryInfo{task.value, task.mode});
}
