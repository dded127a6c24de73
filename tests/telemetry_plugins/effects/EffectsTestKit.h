#pragma once

// Shared pieces of the effect tests: a clock moved by hand, samples of a
// flight in progress, and a recorder of the motor levels a mixer sends.

#include "telemetry_plugins/shared/EffectClock.h"
#include "telemetry_plugins/shared/MSFS2024MotorEffectController.h"
#include "telemetry_process/MSFSTelemetryData.h"
#include "tests/support/TestAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace kelto::test {

class ManualClock final : public kelto::telemetry::EffectClock
{
public:
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 1000000;
};

// Airborne in a cockpit view, gear retracted, well below the stall, at 60 %
// of a 300 kt barber-pole speed: no effect fires.
inline MSFSTelemetryData cruise()
{
    MSFSTelemetryData data;
    data.cameraState = 2;
    data.airspeedBarberPole = 300;
    data.airspeedTrue = 180;
    data.incidenceAlpha = 0.05;
    data.stallAlpha = 0.3;
    return data;
}

// value, times times over: the levels of a stretch of samples.
inline QList<int> repeated(int value, int times)
{
    QList<int> list;
    for (int i = 0; i < times; ++i)
        list.append(value);
    return list;
}

inline MSFSTelemetryData withGearDown(MSFSTelemetryData data)
{
    data.gearTotalPctExtended = 1.0;
    return data;
}

inline MSFSTelemetryData onGround(MSFSTelemetryData data)
{
    data.simOnGround = 1.0;
    data.gearIsOnGround = 1.0;
    return data;
}

// Writes a scene file into the application directory (before the mixer that
// reads it is made).
inline bool writeScene(const TestAppDir &appDir, const QString &relativePath, const QByteArray &json)
{
    QDir().mkpath(QFileInfo(appDir.filePath(relativePath)).path());
    QFile file(appDir.filePath(relativePath));
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size();
}

enum class Form { Yoke, StickAndThrottle };

// A mixer in a fresh application directory on a hand-moved clock. Levels
// land in sent (the yoke's first motor, or the stick), the other motor's in
// secondMotor (the yoke's second, or the throttle); order notes "s"/"t" per
// send of the stick-and-throttle form.
struct MixerRig
{
    explicit MixerRig(Form form = Form::Yoke, const QByteArray &sceneJson = {}, StallEffect::RandomSource random = {})
        : sceneWritten(sceneJson.isNull()
                           || writeScene(appDir,
                                         form == Form::Yoke ? QStringLiteral("telemetryPlugins/StrovelFFBScene.json")
                                                            : QStringLiteral("config/TessikFFBScene.json"),
                                         sceneJson)),
          controller(makeForm(form, std::move(random)))
    {
    }

    kelto::telemetry::MotorSceneForm makeForm(Form form, StallEffect::RandomSource random)
    {
        kelto::telemetry::MotorSceneForm scene = form == Form::StickAndThrottle
            ? kelto::telemetry::MotorSceneForm::stickAndThrottle(
                  [this](quint8 v) {
                      sent.append(v);
                      order.append('s');
                  },
                  [this](quint8 v) {
                      secondMotor.append(v);
                      order.append('t');
                  })
            : kelto::telemetry::MotorSceneForm::yoke([this](quint8 first, quint8 second) {
                  sent.append(first);
                  secondMotor.append(second);
              });
        scene.clock = &clock;
        scene.random = std::move(random);
        return scene;
    }

    // One sample, then the clock moves on by a 60 Hz frame (16 ms).
    QList<int> run(const MSFSTelemetryData &data, int samples, qint64 stepMs = 16)
    {
        const int before = sent.size();
        for (int i = 0; i < samples; ++i) {
            controller.updateMotor(data);
            clock.advance(stepMs);
        }
        return sent.mid(before);
    }

    TestAppDir appDir;
    bool sceneWritten;
    // Flies one sample at a third of the barber-pole speed (recorded, not
    // kept in sent) and returns the sample that falls below a tenth of it:
    // the crash that the next run of it sets off.
    MSFSTelemetryData beforeCrash(MSFSTelemetryData data = cruise())
    {
        data.airspeedTrue = 100;
        run(data, 1);
        sent.clear();
        data.airspeedTrue = 20;
        return data;
    }

    ManualClock clock;
    QList<int> sent;
    QList<int> secondMotor;
    QByteArray order;
    MSFS2024MotorEffectController controller;
};

} // namespace kelto::test
