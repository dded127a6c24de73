/*
 * Wraps a motor level in a DeviceTask whose type picks the stick's or the throttle's motor, and
 * returns the result of executeTask with the level passed on unchanged.
 */
#include "telemetry_plugins/orvan/Controllers.h"

#include "telemetry_plugins/orvan/DeviceManager.h"

namespace {
int sendLevel(DeviceManager *manager, int32_t type, uint8_t level)
{
    DeviceTask task;
    task.type = type;
    task.level = level;
    return manager->executeTask(task);
}
} // namespace

int JoystickTelemetryMotorController::setMotor(uint8_t level)
{
    return sendLevel(m_manager, JoystickMotorTask, level);
}

int ThrottleTelemetryMotorController::setMotor(uint8_t level)
{
    return sendLevel(m_manager, ThrottleMotorTask, level);
}
