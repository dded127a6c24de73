/*
 * Converts each telemetry sample to a panel record and passes it straight to the send function
 * given at construction; without one, nothing happens.
 */
#include "telemetry_plugins/shared/MSFS2024ScreenDataController.h"

MSFS2024ScreenDataController::MSFS2024ScreenDataController(std::function<void(const ScreenDataRecord &)> send,
                                                           QObject *parent)
    : QObject(parent), m_send(std::move(send))
{
}

void MSFS2024ScreenDataController::updateScreen(const MSFSTelemetryData &data)
{
    if (m_send)
        m_send(ScreenDataRecord::fromTelemetry(data));
}
