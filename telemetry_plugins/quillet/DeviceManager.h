#pragma once

// The trim-wheel library's device manager: owns the wheel's SDK and turns the
// controller's tasks into its sends. Created at first use, destroyed when the
// library is unloaded. Main thread only.

#include "telemetry_plugins/quillet/sdk/QuilletSDK.h"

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

class DeviceManager : public QObject
{
    Q_OBJECT
public:
    static DeviceManager *instance();

    void init();
    // The SDK's ErrorCode, or kTaskNotRun when uninitialised or for an unknown type.
    int executeTask(const DeviceTask &task);

    TelemetryController *telemetryController() const { return m_controller; }

private:
    DeviceManager();
    ~DeviceManager() override;

    kelto::quillet::SDK m_sdk;
    bool m_initialized = false;
    TelemetryController *m_controller;
};
