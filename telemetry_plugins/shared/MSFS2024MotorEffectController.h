#pragma once

// The vibration mixer of a plug-in: evaluates the four effects on every
// sample, picks one by priority (crash, touchdown, stall, wind buffet),
// scales its level by that effect's ratio to 0..255 and sends it to the
// device's motors. Its parameters come from the plug-in's scene file, read at
// construction and again on reloadFFBConfig. Runs in the host's main thread
// only.

#include "telemetry_plugins/shared/CrashEffect.h"
#include "telemetry_plugins/shared/EffectClock.h"
#include "telemetry_plugins/shared/StallEffect.h"
#include "telemetry_plugins/shared/TouchdownEffect.h"
#include "telemetry_plugins/shared/WindBuffetEffect.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kelto::telemetry {

// What tells the yoke's mixer from the stick-and-throttle one: where its
// scene file lies, its own log texts, and where its levels go.
struct MotorSceneForm
{
    QString sceneFolder; // under the application folder, created when missing
    QString sceneFile;   // relative to the application folder
    QString loadedText;  // logged with the path after the read at construction
    QString reloadedText; // logged with the path after a reload
    // Sends one level to every motor of the device; its result is not looked at.
    std::function<void(quint8 level)> send;
    // Test seams: the time base of the pulses and the random phase lengths.
    const EffectClock *clock = &EffectClock::monotonic();
    StallEffect::RandomSource random;

    // The yoke: "telemetryPlugins/StrovelFFBScene.json"; the level goes to
    // both motors of one motor command.
    static MotorSceneForm yoke(std::function<void(quint8 first, quint8 second)> setMotor);
    // The stick and throttle: "config/TessikFFBScene.json"; the level goes to
    // the stick's motor, then to the throttle's.
    static MotorSceneForm stickAndThrottle(std::function<void(quint8 level)> setStickMotor,
                                           std::function<void(quint8 level)> setThrottleMotor);
};

} // namespace kelto::telemetry

class MSFS2024MotorEffectController : public QObject
{
    Q_OBJECT
public:
    // Resets the effects and silences the motors, then reads the scene file;
    // when that fails, installs the built-in defaults.
    explicit MSFS2024MotorEffectController(kelto::telemetry::MotorSceneForm form, QObject *parent = nullptr);

    // The mixer, once per sample.
    void updateMotor(const MSFSTelemetryData &data);
    // Resets every effect and sends level 0, even when 0 was the last level.
    void resetAll();
    // Reads the scene file again; true when it was applied. On failure the
    // previous parameters stay. Running pulses and phases are kept either way.
    bool reloadFFBConfig();
    // The read at construction (its own log texts).
    bool loadFFBConfig();

    // The parameters in force.
    kelto::telemetry::FFBScene scene() const;
    // The path of the scene file.
    QString sceneFilePath() const;

private:
    bool readScene(const QString &logPrefix, const QString &successText);
    void applyScene(const kelto::telemetry::FFBScene &scene);
    void send(int level);

    kelto::telemetry::MotorSceneForm m_form;
    WindBuffetEffect m_windBuffet;
    TouchdownEffect m_touchdown;
    StallEffect m_stall;
    CrashEffect m_crash;
    // The mixer's scales, one per effect.
    float m_windBuffetRatio = 1.0f;
    float m_stallRatio = 1.0f;
    float m_touchdownRatio = 1.0f;
    float m_crashRatio = 1.0f;
    int m_lastLevelSent = 0;
};
