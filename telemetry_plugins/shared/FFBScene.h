#pragma once

// The parameters of a vibration scene file: one object with the sections
// "windBuffet", "stall", "touchdown" and "crash". Every member below carries
// its built-in default; a missing section, a missing key or a value of the
// wrong JSON type keeps it.

#include <QStringList>
#include <QtGlobal>

class QJsonObject;

namespace kelto::telemetry {

struct WindBuffetParams
{
    bool enabled = true;
    float ratio = 1.0f;
    // Band edges, as fractions of the barber-pole speed.
    float speed1 = 0.4f;
    float speed2 = 0.6f;
    float speed3 = 0.8f;
    // Levels below speed1, up to speed2, up to speed3, and above.
    float motor1 = 0.0f;
    float motor2 = 0.2f;
    float motor3 = 0.3f;
    float motor4 = 0.4f;
};

struct StallParams
{
    bool enabled = true;
    float ratio = 1.0f;
    float irregularMotor = 1.0f;
    qint32 timeMin = 100; // ms
    qint32 timeMax = 900; // ms, exclusive
    float regularMotor = 1.0f;
    qint32 onTime = 500; // ms
    qint32 offTime = 500; // ms
};

struct TouchdownParams
{
    bool enabled = true;
    float ratio = 1.0f;
    qint32 duration = 500; // ms
    float motor = 0.8f;
};

struct CrashParams
{
    bool enabled = true;
    float ratio = 1.0f;
    // The previous sample must be above speed1, the current one below
    // speed2, as fractions of the barber-pole speed.
    float speed1 = 0.3f;
    float speed2 = 0.1f;
    qint64 duration = 1000; // ms
    float motor = 1.0f;
};

struct FFBScene
{
    WindBuffetParams windBuffet;
    StallParams stall;
    TouchdownParams touchdown;
    CrashParams crash;

    // The longest time a scene may give, in ms. Times end up added to the
    // wall clock; a file's value beyond this (or below 0) is no scene time.
    static constexpr qint64 kMaxTimeMs = 60000;

    // The scene of a parsed file's root object. "enabled" counts only as a
    // JSON boolean, the float keys only as numbers, the millisecond keys only
    // as numbers with an integer value. A time outside 0 .. kMaxTimeMs keeps
    // its default too, and is named in *outOfRange ("crash.duration=1e+19").
    static FFBScene fromJson(const QJsonObject &root, QStringList *outOfRange = nullptr);
};

} // namespace kelto::telemetry
