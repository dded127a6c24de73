#pragma once

#include "telemetry_process/MSFSTelemetryData.h"

#include <QString>

#include <cstdint>

// What one message received from the simulator means to the telemetry
// client. Reading never trusts the message: its size field must equal the
// bytes that arrived, every field read lies inside them, and the numbers are
// copied out byte-wise (the buffer need not be aligned for doubles).
struct SimMessage
{
    enum class Kind {
        Dropped,    // malformed, too short, or data of a request we did not make
        Quit,       // the simulator is quitting
        Sample,     // request 0: the 48 numbers, in `values`
        WaypointId, // request 1: the next waypoint's identifier, in `waypointId`
        Other,      // any other kind of message, number in `id`
    };

    Kind kind = Kind::Dropped;
    std::uint32_t id = 0;
    MSFSTelemetryValues values{};
    QString waypointId;

    static SimMessage read(const void *message, std::uint32_t receivedBytes);
};
