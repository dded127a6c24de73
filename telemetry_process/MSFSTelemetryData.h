#pragma once

// One simulator sample as the whole telemetry chain passes it on: the
// telemetry process, the telemetry plug-ins and the hub compile this one
// definition, so the field order is a binary contract between them (the
// plug-ins get the record in memory, the flight-data pipe carries the numbers
// in this order). Header-only.

#include <QMetaType>
#include <QString>

#include <cmath>

// The 48 numbers, in the order of the simulator data definition
// (TelemetryDataDefinition.h gives each one's variable and unit). Trivially
// copyable, so a sample is copied in and out as one block of bytes.
struct MSFSTelemetryValues
{
    double planeLatitude;
    double planeLongitude;
    double planeAltitude;
    double planePitchDegrees;
    double planeBankDegrees;
    double planeHeadingDegreesTrue;
    double indicatedAirspeed;
    double gearTotalPctExtended;
    double airspeedTrue;
    double simOnGround;
    double gearIsOnGround;
    double planeTouchdownNormalVelocity;
    double incidenceAlpha;
    double stallAlpha;
    double stallWarning;
    double elevatorTrimPosition;
    double elevatorTrimIndicator;
    double elevatorTrimPct;
    double elevatorTrimPctEx1;
    double autopilotMaster;
    double airspeedBarberPole;
    double cameraState;
    double verticalSpeed;
    double fuelSelectedQuantityPercent;
    double machMaxOperate;
    double ambientTemperature;
    double indicatedAltitude;
    double kohlsmanSettingMB;
    double autopilotAirspeedHoldVar;
    double autopilotAltitudeLockVar;
    double airspeedMach;
    double autopilotFlightDirectorActive;
    double groundVelocity;
    double ambientWindDirection;
    double ambientWindVelocity;
    double autopilotFlightDirectorBankEx1;
    double autopilotFlightDirectorPitchEx1;
    double planeHeadingDegreesMagnetic;
    double gpsGroundTrueTrack;
    double autopilotHeadingLockDir;
    double turnCoordinatorBall;
    double gpsWpEta;
    double gpsWpDistance;
    double gpsWpEte;
    double zuluTime;
    double absoluteTime;
    double simulationRate;
    double simulationTime;

    static constexpr int kCount = 48;
};
static_assert(sizeof(MSFSTelemetryValues) == MSFSTelemetryValues::kCount * sizeof(double),
              "the numbers must lie back to back, as the simulator sends them");

// A sample: the numbers, then the identifier of the next flight-plan waypoint
// (from a second simulator request; never sent on the pipe).
struct MSFSTelemetryData : MSFSTelemetryValues
{
    MSFSTelemetryData() : MSFSTelemetryValues{} {}
    QString gpsWpNextId;
};

// The simulator connection of the telemetry process.
enum FlightState : int {
    FlightStateDisconnected = 0, // none, or the simulator quit
    FlightStateConnected = 1,
};

Q_DECLARE_METATYPE(MSFSTelemetryData)
Q_DECLARE_METATYPE(FlightState)

namespace kelto::telemetry {

// Whether the simulator's camera state is one that the effects and the phone
// dashboard act on: rounded half up, one of 2, 3, 4, 5, 7, 8, 19, 24, 25. A
// value that is not a number or lies outside that range is inactive before
// any conversion to an integer (which would be undefined for it).
inline bool isActiveCameraState(double cameraState)
{
    if (!(cameraState >= 1.5 && cameraState < 25.5))
        return false;
    switch (static_cast<int>(std::floor(cameraState + 0.5))) {
    case 2: case 3: case 4: case 5: case 7: case 8: case 19: case 24: case 25:
        return true;
    default:
        return false;
    }
}

} // namespace kelto::telemetry
