#pragma once

// The yoke library's controllers between the effects and the device
// manager: each builds one task and returns the manager's result.

#include "telemetry_plugins/shared/ScreenDataRecord.h"

#include <QObject>

#include <cstdint>

class DeviceManager;

class TelemetryMotorController : public QObject
{
    Q_OBJECT
public:
    explicit TelemetryMotorController(DeviceManager *manager) : m_manager(manager) {}
    int setMotor(uint8_t firstLevel, uint8_t secondLevel);

private:
    DeviceManager *m_manager;
};

class GameTelemetryController : public QObject
{
    Q_OBJECT
public:
    explicit GameTelemetryController(DeviceManager *manager) : m_manager(manager) {}
    int sendScreenData(const ScreenDataRecord &record);

private:
    DeviceManager *m_manager;
};
