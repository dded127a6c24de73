#pragma once

// The 80-byte record the yoke's screen panel shows: a wire format shared with
// the panel's firmware (little-endian, packed, every unused byte 0). Built
// from one sample alone.

#include "telemetry_process/MSFSTelemetryData.h"

#include <QtGlobal>

#include <cstddef>
#include <limits>

#pragma pack(push, 1)
struct ScreenDataRecord
{
    qint32 simulationTime;    // s
    qint32 waypointEta;       // s, arrival at the next waypoint
    qint32 zuluTime;          // s of the day
    char nextWaypointId[20];  // UTF-8, at most 19 bytes, zero-terminated and -padded
    qint32 waypointDistance;  // nautical miles
    qint32 waypointEtaCopy;   // s, the same arrival time again
    float indicatedAirspeed;  // knots
    float mach;
    float pitch;              // degrees
    float bank;               // degrees
    float altitude;           // feet
    float longitude;          // degrees
    float latitude;           // degrees
    float magneticHeading;    // degrees, 0 to below 360
    float verticalSpeed;      // feet per minute
    float fuelFraction;       // of the selected tank, 1.0 is full

    static ScreenDataRecord fromTelemetry(const MSFSTelemetryData &data);
    const char *bytes() const { return reinterpret_cast<const char *>(this); }
};
#pragma pack(pop)

static_assert(sizeof(ScreenDataRecord) == 80, "the panel reads exactly 80 bytes");
static_assert(offsetof(ScreenDataRecord, waypointDistance) == 32 && offsetof(ScreenDataRecord, indicatedAirspeed) == 40
                  && offsetof(ScreenDataRecord, fuelFraction) == 76,
              "offsets are fixed by the panel's firmware");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN && std::numeric_limits<float>::is_iec559,
              "the record is written in the host's layout, which must be the panel's");
