/*
 * Packs each call into a DeviceTask and returns what the manager answers.
 */
#include "telemetry_plugins/strovel/Controllers.h"

#include "telemetry_plugins/strovel/DeviceManager.h"

#include <cstring>

int TelemetryMotorController::setMotor(uint8_t firstLevel, uint8_t secondLevel)
{
    DeviceTask task;
    task.type = MotorTask;
    task.motor[0] = firstLevel;
    task.motor[1] = secondLevel;
    return m_manager->executeTask(task);
}

int GameTelemetryController::sendScreenData(const ScreenDataRecord &record)
{
    // The copy below takes its length from the task's array, so a record of another size must not
    // compile.
    static_assert(sizeof(record) == kelto::strovel::kScreenRecordBytes);
    DeviceTask task;
    task.type = ScreenDataTask;
    std::memcpy(task.screen.data(), record.bytes(), task.screen.size());
    return m_manager->executeTask(task);
}
