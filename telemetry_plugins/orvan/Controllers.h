#pragma once

// The stick-and-throttle library's controllers: each builds one motor task
// and returns the device manager's result.

#include <QObject>

#include <cstdint>

class DeviceManager;

class JoystickTelemetryMotorController : public QObject
{
    Q_OBJECT
public:
    explicit JoystickTelemetryMotorController(DeviceManager *manager) : m_manager(manager) {}
    int setMotor(uint8_t level);

private:
    DeviceManager *m_manager;
};

class ThrottleTelemetryMotorController : public QObject
{
    Q_OBJECT
public:
    explicit ThrottleTelemetryMotorController(DeviceManager *manager) : m_manager(manager) {}
    int setMotor(uint8_t level);

private:
    DeviceManager *m_manager;
};
