/*
 * Packs a value and mode into one task and runs it synchronously through the manager.
 */
#include "telemetry_plugins/quillet/TelemetryController.h"

#include "telemetry_plugins/quillet/DeviceManager.h"

int TelemetryController::setValue(uint16_t value, uint8_t mode)
{
    DeviceTask task;
    task.type = TelemetryTask;
    task.value = value;
    task.mode = mode;
    return m_manager->executeTask(task);
}
