#pragma once

// Flights for the stand-in simulator that pass through the vibration scenes,
// as the replay file it plays (one row a frame, looping): menu, taxi, climb
// with the gear out (wind buffet) on the autopilot, stall warning, stall,
// touchdown, roll-out, crash, crash screen.

#include "telemetry_process/MSFSTelemetryData.h"
#include "telemetry_process/TelemetryDataDefinition.h"

#include <QFile>
#include <QString>
#include <QVector>

#include <cstring>

namespace kelto::test {

// One state held for a number of frames.
struct FlightScene
{
    const char *name;
    MSFSTelemetryData sample;
    int frames;
};

// The gear-down climb on the autopilot: wind buffet 0.2 (level 51) on the
// motors, trim 5000 in mode 1 on the wheel, a full screen record.
inline MSFSTelemetryData buffetingClimb()
{
    MSFSTelemetryData d;
    d.cameraState = 2;
    d.airspeedBarberPole = 300;
    d.airspeedTrue = 150;
    d.gearTotalPctExtended = 100;
    d.incidenceAlpha = 0.05;
    d.stallAlpha = 0.3;
    d.autopilotMaster = 1;
    d.elevatorTrimPctEx1 = 0.25;
    d.planeLatitude = 0.8281;
    d.planeLongitude = -2.1347;
    d.planeAltitude = 3200.5;
    d.planePitchDegrees = 0.12;
    d.planeBankDegrees = -0.05;
    d.indicatedAirspeed = 142.25;
    d.airspeedMach = 0.227;
    d.planeHeadingDegreesMagnetic = -0.4;
    d.verticalSpeed = 18.5;
    d.fuelSelectedQuantityPercent = 0.64;
    d.gpsWpEta = 4123.6;
    d.gpsWpDistance = 38000;
    d.zuluTime = 50412.9;
    d.simulationTime = 611.4;
    d.gpsWpNextId = QStringLiteral("PAE");
    return d;
}

inline QVector<FlightScene> everyScene(int framesPerScene)
{
    const MSFSTelemetryData climb = buffetingClimb();
    MSFSTelemetryData menu = climb;
    menu.cameraState = 12;
    MSFSTelemetryData taxi = climb;
    taxi.simOnGround = taxi.gearIsOnGround = 1;
    taxi.airspeedTrue = 14;
    taxi.autopilotMaster = 0;
    MSFSTelemetryData warning = climb;
    warning.gearTotalPctExtended = 0;
    warning.stallWarning = 1;
    MSFSTelemetryData stalled = warning;
    stalled.incidenceAlpha = 0.32;
    MSFSTelemetryData touchdown = climb;
    touchdown.gearIsOnGround = 1;
    touchdown.autopilotMaster = 0;
    MSFSTelemetryData rollOut = taxi;
    rollOut.airspeedTrue = 120; // above 30 % of the barber-pole speed, before the crash
    rollOut.simOnGround = 0;
    MSFSTelemetryData crash = rollOut;
    crash.airspeedTrue = 5;
    MSFSTelemetryData crashScreen = crash;
    crashScreen.cameraState = 31;
    return {{"menu", menu, framesPerScene},           {"taxi", taxi, framesPerScene},
            {"climb", climb, framesPerScene},         {"stall warning", warning, framesPerScene},
            {"stall", stalled, framesPerScene},       {"touchdown", touchdown, framesPerScene},
            {"roll-out", rollOut, framesPerScene},    {"crash", crash, framesPerScene},
            {"crash screen", crashScreen, framesPerScene}};
}

// Writes the scenes as the stand-in's replay file.
inline bool writeReplay(const QString &path, const QVector<FlightScene> &scenes)
{
    QByteArray text;
    for (const auto &variable : kelto::telemetry::kTelemetryVariables)
        text += QByteArray(variable.name) + ',';
    text += QByteArray(kelto::telemetry::kWaypointIdVariable.name) + '\n';
    for (const FlightScene &scene : scenes) {
        double values[MSFSTelemetryValues::kCount];
        std::memcpy(values, static_cast<const MSFSTelemetryValues *>(&scene.sample), sizeof values);
        QByteArray row;
        for (double value : values)
            row += QByteArray::number(value, 'g', 17) + ',';
        row += scene.sample.gpsWpNextId.toUtf8() + '\n';
        for (int i = 0; i < scene.frames; ++i)
            text += row;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace kelto::test
