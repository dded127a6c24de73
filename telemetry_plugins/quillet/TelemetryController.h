#pragma once

// The trim-wheel library's controller: builds the telemetry task and returns
// the device manager's result.

#include <QObject>

#include <cstdint>

class DeviceManager;

class TelemetryController : public QObject
{
    Q_OBJECT
public:
    explicit TelemetryController(DeviceManager *manager) : m_manager(manager) {}

public slots:
    int setValue(uint16_t value, uint8_t mode);

private:
    DeviceManager *m_manager;
};
