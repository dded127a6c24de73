#pragma once

// Sends the screen-panel record of every sample, whatever the camera shows.

#include "telemetry_plugins/shared/ScreenDataRecord.h"

#include <QObject>

#include <functional>

class MSFS2024ScreenDataController : public QObject
{
    Q_OBJECT
public:
    // send: hands the record to the device (its result is not looked at).
    explicit MSFS2024ScreenDataController(std::function<void(const ScreenDataRecord &)> send,
                                          QObject *parent = nullptr);

    void updateScreen(const MSFSTelemetryData &data);

private:
    std::function<void(const ScreenDataRecord &)> m_send;
};
