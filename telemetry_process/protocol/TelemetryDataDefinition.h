#pragma once

// The simulator data definitions of a telemetry sample: definition 0 holds
// the 48 numbers of MSFSTelemetryValues in this order (64-bit floats, unit
// strings passed to the simulator exactly as written, case included);
// definition 1 holds the next-waypoint identifier (text of 256 bytes).
// This table is the one list of a sample's numbers: the frame on the
// flight-data pipe carries them in its order and the phone dashboard finds
// its keys here. Header-only, so the stand-in simulator can check a
// registration against it.

#include <cstddef>
#include <string_view>

namespace kelto::telemetry {

struct SimVariable
{
    const char *name; // the simulator's variable
    const char *unit;
    const char *field = nullptr; // the number's member of MSFSTelemetryValues
    // Its key in the phone dashboard's messages; null for a number no
    // dashboard shows.
    const char *dashboardKey = nullptr;
};

inline constexpr SimVariable kTelemetryVariables[] = {
    {"PLANE LATITUDE", "radians", "planeLatitude", nullptr},
    {"PLANE LONGITUDE", "radians", "planeLongitude", nullptr},
    {"PLANE ALTITUDE", "feet", "planeAltitude", nullptr},
    {"PLANE PITCH DEGREES", "radians", "planePitchDegrees", "planePitchDegrees"},
    {"PLANE BANK DEGREES", "radians", "planeBankDegrees", "planeBankDegrees"},
    {"PLANE HEADING DEGREES TRUE", "radians", "planeHeadingDegreesTrue", nullptr},
    {"AIRSPEED INDICATED", "knots", "indicatedAirspeed", "indicatedAirspeed"},
    {"GEAR TOTAL PCT EXTENDED", "percent", "gearTotalPctExtended", nullptr},
    {"AIRSPEED TRUE", "knots", "airspeedTrue", "airspeedTrue"},
    {"SIM ON GROUND", "Bool", "simOnGround", nullptr},
    {"GEAR IS ON GROUND", "Bool", "gearIsOnGround", nullptr},
    {"PLANE TOUCHDOWN NORMAL VELOCITY", "feet per second", "planeTouchdownNormalVelocity", nullptr},
    {"INCIDENCE ALPHA", "radians", "incidenceAlpha", nullptr},
    {"STALL ALPHA", "radians", "stallAlpha", nullptr},
    {"STALL WARNING", "Bool", "stallWarning", nullptr},
    {"ELEVATOR TRIM POSITION", "radians", "elevatorTrimPosition", nullptr},
    {"ELEVATOR TRIM INDICATOR", "position 16k", "elevatorTrimIndicator", nullptr},
    {"ELEVATOR TRIM PCT", "percent over 100", "elevatorTrimPct", nullptr},
    {"ELEVATOR TRIM PCT EX1", "percent over 100", "elevatorTrimPctEx1", nullptr},
    {"AUTOPILOT MASTER", "Bool", "autopilotMaster", "autopilotMaster"},
    {"AIRSPEED BARBER POLE", "knots", "airspeedBarberPole", nullptr},
    {"CAMERA STATE", "number", "cameraState", nullptr},
    {"VERTICAL SPEED", "feet per second", "verticalSpeed", "verticalSpeed"},
    {"FUEL SELECTED QUANTITY PERCENT", "percent over 100", "fuelSelectedQuantityPercent", nullptr},
    {"MACH MAX OPERATE", "mach", "machMaxOperate", nullptr},
    {"AMBIENT TEMPERATURE", "celsius", "ambientTemperature", "ambientTemperature"},
    {"INDICATED ALTITUDE", "feet", "indicatedAltitude", "indicatedAltitude"},
    {"KOHLSMAN SETTING MB", "Millibars", "kohlsmanSettingMB", "kohlsmanSettingMB"},
    {"AUTOPILOT AIRSPEED HOLD VAR", "Knots", "autopilotAirspeedHoldVar", "autopilotAirspeedHoldVar"},
    {"AUTOPILOT ALTITUDE LOCK VAR", "Feet", "autopilotAltitudeLockVar", "autopilotAltitudeLockVar"},
    {"AIRSPEED MACH", "Mach", "airspeedMach", "airspeedMach"},
    {"AUTOPILOT FLIGHT DIRECTOR ACTIVE", "Bool", "autopilotFlightDirectorActive", "autopilotFlightDirectorActive"},
    {"GROUND VELOCITY", "Knots", "groundVelocity", "groundVelocity"},
    {"AMBIENT WIND DIRECTION", "Degrees", "ambientWindDirection", "ambientWindDirection"},
    {"AMBIENT WIND VELOCITY", "Knots", "ambientWindVelocity", "ambientWindVelocity"},
    {"AUTOPILOT FLIGHT DIRECTOR BANK EX1", "Radians", "autopilotFlightDirectorBankEx1", "autopilotFlightDirectorBankEx1"},
    {"AUTOPILOT FLIGHT DIRECTOR PITCH EX1", "Radians", "autopilotFlightDirectorPitchEx1", "autopilotFlightDirectorPitchEx1"},
    {"PLANE HEADING DEGREES MAGNETIC", "Radians", "planeHeadingDegreesMagnetic", "planeHeadingDegreesMagnetic"},
    {"GPS GROUND TRUE TRACK", "Radians", "gpsGroundTrueTrack", "gpsGroundTrueTrack"},
    {"AUTOPILOT HEADING LOCK DIR", "Degrees", "autopilotHeadingLockDir", "autopilotHeadingLockDir"},
    {"TURN COORDINATOR BALL", "Position 128", "turnCoordinatorBall", "turnCoordinatorBall"},
    {"GPS WP ETA", "Seconds", "gpsWpEta", nullptr},
    {"GPS WP DISTANCE", "Meters", "gpsWpDistance", nullptr},
    {"GPS WP ETE", "Seconds", "gpsWpEte", nullptr},
    {"ZULU TIME", "Seconds", "zuluTime", nullptr},
    {"ABSOLUTE TIME", "Seconds", "absoluteTime", nullptr},
    {"SIMULATION RATE", "Number", "simulationRate", nullptr},
    {"SIMULATION TIME", "Seconds", "simulationTime", nullptr},
};
inline constexpr std::size_t kTelemetryVariableCount =
    sizeof(kTelemetryVariables) / sizeof(kTelemetryVariables[0]);
static_assert(kTelemetryVariableCount == 48, "one row per number of a sample");

// The row whose `column` reads `value`, or -1.
constexpr int rowWhere(const char *SimVariable::*column, std::string_view value)
{
    for (std::size_t i = 0; i < kTelemetryVariableCount; ++i) {
        const char *cell = kTelemetryVariables[i].*column;
        if (cell && value == cell)
            return int(i);
    }
    return -1;
}

// The row of a number by its dashboard key, or by its member of
// MSFSTelemetryValues; -1 for none.
constexpr int dashboardKeyIndex(std::string_view key) { return rowWhere(&SimVariable::dashboardKey, key); }
constexpr int fieldIndex(std::string_view field) { return rowWhere(&SimVariable::field, field); }

inline constexpr SimVariable kWaypointIdVariable = {"GPS WP NEXT ID", ""};
inline constexpr std::size_t kWaypointIdBytes = 256;

// Identifiers of the two definitions and their requests.
inline constexpr unsigned kSampleDefinition = 0;
inline constexpr unsigned kWaypointIdDefinition = 1;

} // namespace kelto::telemetry
