#pragma once

// The yoke library's device manager: owns the yoke SDK and turns the
// controllers' tasks into its sends. Created at first use, destroyed when the
// library is unloaded. Main thread only (the SDK guards itself).

#include "telemetry_plugins/strovel/sdk/StrovelSDK.h"

#include "telemetry_plugins/frame/PluginFrame.h"

#include <QObject>

#include <cstdint>

class TelemetryMotorController;
class GameTelemetryController;

enum DeviceTaskType : int32_t {
    MotorTask = 1,      // two motor levels
    ScreenDataTask = 2, // the 80-byte screen record
};

struct DeviceTask
{
    int32_t type = 0; // a DeviceTaskType
    uint8_t motor[2] = {0, 0};
    kelto::strovel::ScreenRecordBytes screen{};
};

class DeviceManager : public QObject, public kelto::telemetry::SdkOwner<kelto::strovel::SDK>
{
    Q_OBJECT
public:
    static DeviceManager *instance();

    // The SDK's ErrorCode, or kTaskNotRun when uninitialised or for an unknown type.
    int executeTask(const DeviceTask &task);

    TelemetryMotorController *telemetryMotorController() const { return m_motorController; }
    GameTelemetryController *gameTelemetryController() const { return m_screenController; }

private:
    DeviceManager();
    ~DeviceManager() override;

    TelemetryMotorController *m_motorController;
    GameTelemetryController *m_screenController;
};
