#pragma once

// The simulator data definitions of a telemetry sample: definition 0 holds
// the 48 numbers of MSFSTelemetryValues in this order (64-bit floats, unit
// strings passed to the simulator exactly as written, case included);
// definition 1 holds the next-waypoint identifier (text of 256 bytes).
// Header-only, so the stand-in simulator can check a registration against it.

#include <cstddef>

namespace kelto::telemetry {

struct SimVariable
{
    const char *name;
    const char *unit;
};

inline constexpr SimVariable kTelemetryVariables[] = {
    {"PLANE LATITUDE", "radians"},
    {"PLANE LONGITUDE", "radians"},
    {"PLANE ALTITUDE", "feet"},
    {"PLANE PITCH DEGREES", "radians"},
    {"PLANE BANK DEGREES", "radians"},
    {"PLANE HEADING DEGREES TRUE", "radians"},
    {"AIRSPEED INDICATED", "knots"},
    {"GEAR TOTAL PCT EXTENDED", "percent"},
    {"AIRSPEED TRUE", "knots"},
    {"SIM ON GROUND", "Bool"},
    {"GEAR IS ON GROUND", "Bool"},
    {"PLANE TOUCHDOWN NORMAL VELOCITY", "feet per second"},
    {"INCIDENCE ALPHA", "radians"},
    {"STALL ALPHA", "radians"},
    {"STALL WARNING", "Bool"},
    {"ELEVATOR TRIM POSITION", "radians"},
    {"ELEVATOR TRIM INDICATOR", "position 16k"},
    {"ELEVATOR TRIM PCT", "percent over 100"},
    {"ELEVATOR TRIM PCT EX1", "percent over 100"},
    {"AUTOPILOT MASTER", "Bool"},
    {"AIRSPEED BARBER POLE", "knots"},
    {"CAMERA STATE", "number"},
    {"VERTICAL SPEED", "feet per second"},
    {"FUEL SELECTED QUANTITY PERCENT", "percent over 100"},
    {"MACH MAX OPERATE", "mach"},
    {"AMBIENT TEMPERATURE", "celsius"},
    {"INDICATED ALTITUDE", "feet"},
    {"KOHLSMAN SETTING MB", "Millibars"},
    {"AUTOPILOT AIRSPEED HOLD VAR", "Knots"},
    {"AUTOPILOT ALTITUDE LOCK VAR", "Feet"},
    {"AIRSPEED MACH", "Mach"},
    {"AUTOPILOT FLIGHT DIRECTOR ACTIVE", "Bool"},
    {"GROUND VELOCITY", "Knots"},
    {"AMBIENT WIND DIRECTION", "Degrees"},
    {"AMBIENT WIND VELOCITY", "Knots"},
    {"AUTOPILOT FLIGHT DIRECTOR BANK EX1", "Radians"},
    {"AUTOPILOT FLIGHT DIRECTOR PITCH EX1", "Radians"},
    {"PLANE HEADING DEGREES MAGNETIC", "Radians"},
    {"GPS GROUND TRUE TRACK", "Radians"},
    {"AUTOPILOT HEADING LOCK DIR", "Degrees"},
    {"TURN COORDINATOR BALL", "Position 128"},
    {"GPS WP ETA", "Seconds"},
    {"GPS WP DISTANCE", "Meters"},
    {"GPS WP ETE", "Seconds"},
    {"ZULU TIME", "Seconds"},
    {"ABSOLUTE TIME", "Seconds"},
    {"SIMULATION RATE", "Number"},
    {"SIMULATION TIME", "Seconds"},
};
inline constexpr std::size_t kTelemetryVariableCount =
    sizeof(kTelemetryVariables) / sizeof(kTelemetryVariables[0]);
static_assert(kTelemetryVariableCount == 48, "one row per number of a sample");

inline constexpr SimVariable kWaypointIdVariable = {"GPS WP NEXT ID", ""};
inline constexpr std::size_t kWaypointIdBytes = 256;

// Identifiers of the two definitions and their requests.
inline constexpr unsigned kSampleDefinition = 0;
inline constexpr unsigned kWaypointIdDefinition = 1;

} // namespace kelto::telemetry
