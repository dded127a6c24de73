#pragma once

// The stick-and-throttle library's device manager: owns the set's SDK and
// turns the controllers' tasks into its sends. Created at first use,
// destroyed when the library is unloaded. Main thread only.

#include "telemetry_plugins/orvan/sdk/OrvanSDK.h"

#include "telemetry_plugins/frame/PluginFrame.h"

#include <QObject>

#include <cstdint>

class JoystickTelemetryMotorController;
class ThrottleTelemetryMotorController;

enum DeviceTaskType : int32_t {
    JoystickMotorTask = 1, // one level for the stick's motor
    ThrottleMotorTask = 2, // one level for the throttle's motor
};

struct DeviceTask
{
    int32_t type = 0; // a DeviceTaskType
    uint8_t level = 0;
};

class DeviceManager : public QObject, public kelto::telemetry::SdkOwner<kelto::orvan::SDK>
{
    Q_OBJECT
public:
    static DeviceManager *instance();

    // The SDK's ErrorCode, or kTaskNotRun when uninitialised or for an unknown type.
    int executeTask(const DeviceTask &task);

    JoystickTelemetryMotorController *joystickMotorController() const { return m_joystickController; }
    ThrottleTelemetryMotorController *throttleMotorController() const { return m_throttleController; }

private:
    DeviceManager();
    ~DeviceManager() override;

    JoystickTelemetryMotorController *m_joystickController;
    ThrottleTelemetryMotorController *m_throttleController;
};
