#pragma once

// The trim-wheel library's device manager: owns the wheel's SDK and turns the
// controller's tasks into its sends. Created at first use, destroyed when the
// library is unloaded. Main thread only.

#include "telemetry_plugins/quillet/sdk/QuilletSDK.h"

#include "telemetry_plugins/frame/PluginFrame.h"

#include <QObject>

#include <cstdint>

class TelemetryController;

enum DeviceTaskType : int32_t {
    TelemetryTask = 0, // the rotation value and mode
};

struct DeviceTask
{
    int32_t type = 0; // a DeviceTaskType
    uint16_t value = 0;
    uint8_t mode = 0;
};

class DeviceManager : public QObject, public kelto::telemetry::SdkOwner<kelto::quillet::SDK>
{
    Q_OBJECT
public:
    static DeviceManager *instance();

    // The SDK's ErrorCode, or kTaskNotRun when uninitialised or for an unknown type.
    int executeTask(const DeviceTask &task);

    TelemetryController *telemetryController() const { return m_controller; }

private:
    DeviceManager();
    ~DeviceManager() override;

    TelemetryController *m_controller;
};
