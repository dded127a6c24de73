// The vibration mixer over scripted flights: the motor levels each effect
// produces over time (hand-moved clock), the mixer's priority and scales,
// and its rule of sending every level but silence only once.
#include "tests/telemetry_plugins/effects/EffectsTestKit.h"

#include <QtTest>

using namespace kelto::test;

namespace {

// Every level 1.0 and a scale per effect that tells them apart in the output:
// wind buffet 26, stall 51, touchdown 102, crash 153.
const QByteArray kTellApartScene = R"({
    "windBuffet": {"ratio": 0.1, "motor1": 1, "motor2": 1, "motor3": 1, "motor4": 1},
    "stall":      {"ratio": 0.2},
    "touchdown":  {"ratio": 0.4, "motor": 1},
    "crash":      {"ratio": 0.6}
})";

} // namespace

class TestMotorEffects : public QObject
{
    Q_OBJECT

private slots:
    void windBuffetBands_data()
    {
        QTest::addColumn<MSFSTelemetryData>("sample");
        QTest::addColumn<QList<int>>("sent");
        auto at = [](double trueAirspeed, double barberPole = 300) {
            MSFSTelemetryData data = withGearDown(cruise());
            data.airspeedTrue = trueAirspeed;
            data.airspeedBarberPole = barberPole;
            return data;
        };
        QTest::newRow("below speed1: motor1 is 0, nothing sent") << at(100) << QList<int>{};
        QTest::newRow("50 %: 0.2 on every sample") << at(150) << repeated(51, 3);
        QTest::newRow("67 %: 0.3") << at(200) << repeated(77, 3);
        QTest::newRow("90 %: 0.4") << at(270) << repeated(102, 3);
        QTest::newRow("no barber-pole speed: motor4") << at(150, 0) << repeated(102, 3);
        MSFSTelemetryData gearUp = at(150);
        gearUp.gearTotalPctExtended = 0;
        QTest::newRow("gear up") << gearUp << QList<int>{};
        QTest::newRow("on the ground") << onGround(at(150)) << QList<int>{};
        MSFSTelemetryData outside = at(150);
        outside.cameraState = 9;
        QTest::newRow("camera not in a flying view") << outside << QList<int>{};
    }

    void windBuffetBands()
    {
        QFETCH(MSFSTelemetryData, sample);
        QFETCH(QList<int>, sent);
        MixerRig rig;
        QCOMPARE(rig.sent, QList<int>{0}); // the constructor silences the motors
        rig.sent.clear();
        QCOMPARE(rig.run(sample, 3), sent);
    }

    void levelsGoToEveryMotor()
    {
        MSFSTelemetryData buffet = withGearDown(cruise());
        buffet.airspeedTrue = 150;

        MixerRig yoke(Form::Yoke);
        yoke.run(buffet, 2);
        QCOMPARE(yoke.sent, (QList<int>{0, 51, 51}));
        QCOMPARE(yoke.secondMotor, yoke.sent);

        MixerRig stick(Form::StickAndThrottle);
        stick.run(buffet, 2);
        QCOMPARE(stick.sent, (QList<int>{0, 51, 51}));
        QCOMPARE(stick.secondMotor, stick.sent);
        QCOMPARE(stick.order, QByteArray("ststst")); // the stick first, also when silencing
    }

    void silenceIsSentOnce()
    {
        MixerRig rig;
        rig.sent.clear();
        MSFSTelemetryData buffet = withGearDown(cruise());
        buffet.airspeedTrue = 150;
        MSFSTelemetryData gearUp = buffet;
        gearUp.gearTotalPctExtended = 0;
        MSFSTelemetryData menu = buffet;
        menu.cameraState = 9;

        rig.run(buffet, 2);
        rig.run(gearUp, 3);
        rig.run(buffet, 1);
        rig.run(menu, 3);
        rig.run(buffet, 1);
        QCOMPARE(rig.sent, (QList<int>{51, 51, 0, 51, 0, 51}));
    }

    void resetCameraSendsSilenceEveryTime()
    {
        MixerRig rig;
        const MSFSTelemetryData collapse = rig.beforeCrash();
        MSFSTelemetryData reset = collapse;
        reset.cameraState = 30.6; // rounds to 31

        QCOMPARE(rig.run(collapse, 2), repeated(255, 2));
        QCOMPARE(rig.run(reset, 3), repeated(0, 3));
        // The crash pulse is gone, not paused.
        QCOMPARE(rig.run(collapse, 2), QList<int>{});
    }

    // Each higher-priority effect takes over from the ones running below it,
    // scaled by its own ratio (the file's sections, the mixer's scales and the
    // evaluation each come in a different order).
    void priorityAndRatios()
    {
        MixerRig rig(Form::Yoke, kTellApartScene);
        QVERIFY(rig.sceneWritten);
        rig.sent.clear();

        MSFSTelemetryData data = withGearDown(cruise());
        data.airspeedTrue = 150;
        rig.run(data, 1); // wind buffet
        data.incidenceAlpha = data.stallAlpha; // stalled: first phase shakes
        rig.run(data, 1);
        data.gearIsOnGround = 1; // the wheels touch, still flying
        rig.run(data, 1);
        data.airspeedTrue = 20; // from above 30 % to below 10 %
        rig.run(data, 1);
        QCOMPARE(rig.sent, (QList<int>{26, 51, 102, 153}));
    }

    // An effect that loses to a higher one still runs on its own clock: a
    // touchdown 200 ms before a crash pulse ends shows its last 300 ms.
    void lowerEffectsKeepTheirTiming()
    {
        MixerRig rig(Form::Yoke, kTellApartScene);
        MSFSTelemetryData data = rig.beforeCrash();
        QCOMPARE(rig.run(data, 50), repeated(153, 50)); // crash, 0 .. 784 ms of 1000
        data.gearIsOnGround = 1;                         // touchdown at 800 ms, 500 ms long
        QCOMPARE(rig.run(data, 40), repeated(153, 13) << repeated(102, 19) << 0);
    }

    void scaleIsClamped_data()
    {
        QTest::addColumn<QByteArray>("scene");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("ratio 2 of 0.8") << QByteArray(R"({"touchdown": {"ratio": 2}})") << repeated(255, 2);
        QTest::newRow("negative ratio") << QByteArray(R"({"touchdown": {"ratio": -1}})") << QList<int>{};
        QTest::newRow("level above 1") << QByteArray(R"({"touchdown": {"motor": 7}})") << repeated(255, 2);
        QTest::newRow("huge ratio") << QByteArray(R"({"touchdown": {"ratio": 1e300}})") << repeated(255, 2);
    }

    void scaleIsClamped()
    {
        QFETCH(QByteArray, scene);
        QFETCH(QList<int>, sent);
        MixerRig rig(Form::Yoke, scene);
        rig.run(cruise(), 1);
        rig.sent.clear();
        MSFSTelemetryData touch = cruise();
        touch.gearIsOnGround = 1;
        QCOMPARE(rig.run(touch, 2), sent);
    }

    void crashPulse()
    {
        MixerRig rig;
        MSFSTelemetryData data = rig.beforeCrash();
        // 1000 ms at full power: samples at 0 .. 992 ms, then silence once.
        QCOMPARE(rig.run(data, 70), repeated(255, 63) << 0);

        // Without a barber-pole speed the same collapse does nothing.
        MixerRig unreported;
        MSFSTelemetryData noBarberPole = cruise();
        noBarberPole.airspeedBarberPole = 0;
        QCOMPARE(unreported.run(unreported.beforeCrash(noBarberPole), 3), QList<int>{});
    }

    void pausedPulseResumesWithItsRemainder_data()
    {
        QTest::addColumn<MSFSTelemetryData>("before");
        QTest::addColumn<MSFSTelemetryData>("trigger");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("remainderSamples"); // of 16 ms within the remaining time
        MSFSTelemetryData fast = cruise();
        fast.airspeedTrue = 100;
        MSFSTelemetryData collapse = fast;
        collapse.airspeedTrue = 20;
        QTest::newRow("crash, 600 of 1000 ms left") << fast << collapse << 255 << 38;
        QTest::newRow("touchdown, 100 of 500 ms left") << cruise() << onGround(cruise()) << 204 << 7;
    }

    // The camera leaves the flying views 400 ms into a pulse while the
    // simulator keeps sending samples: the pulse waits and, when the camera is
    // back, runs for the time it had left.
    void pausedPulseResumesWithItsRemainder()
    {
        QFETCH(MSFSTelemetryData, before);
        QFETCH(MSFSTelemetryData, trigger);
        QFETCH(int, level);
        QFETCH(int, remainderSamples);
        MixerRig rig;
        rig.run(before, 1);
        rig.sent.clear();
        QCOMPARE(rig.run(trigger, 25), repeated(level, 25)); // 0 .. 384 ms
        MSFSTelemetryData menu = trigger;
        menu.cameraState = 9;
        QCOMPARE(rig.run(menu, 125), QList<int>{0}); // 2 s of paused samples
        QCOMPARE(rig.run(trigger, 40), repeated(level, remainderSamples) << 0);
    }

    void touchdownPulse()
    {
        MixerRig rig;
        MSFSTelemetryData air = cruise();
        MSFSTelemetryData ground = onGround(cruise());
        rig.sent.clear();

        // Already on the ground after a reset: no bump until it has flown.
        QCOMPARE(rig.run(ground, 3), QList<int>{});
        rig.run(air, 1);
        // 500 ms at 0.8: samples at 0 .. 496 ms. A bounce inside the pulse
        // starts no second one.
        QList<int> sent = rig.run(ground, 10);
        sent += rig.run(air, 1);
        sent += rig.run(ground, 25);
        QCOMPARE(sent, repeated(204, 32) << 0);
        // A bounce after it does.
        rig.run(air, 1);
        QCOMPARE(rig.run(ground, 1), QList<int>{204});
    }

    // The regular pulse times each phase by the one that ends: with onTime
    // 300 and offTime 100 the silent phases last 300 ms and the shaking ones
    // 100 ms, and a warning starts silent.
    void stallWarningPulse()
    {
        MixerRig rig(Form::Yoke, R"({"stall": {"onTime": 300, "offTime": 100}})");
        rig.sent.clear();
        MSFSTelemetryData warning = cruise();
        warning.stallWarning = 1;

        // Samples every 50 ms from 0 to 800.
        QCOMPARE(rig.run(warning, 17, 50), (QList<int>{255, 255, 0, 255, 255, 0}));
        // The phase is not reset when the warning stops: the next warning
        // begins with the shaking phase.
        rig.run(cruise(), 1, 50);
        QCOMPARE(rig.run(warning, 3, 50), (QList<int>{255, 255, 0}));
    }

    void stallWarningOverPause()
    {
        MSFSTelemetryData warning = cruise();
        warning.stallWarning = 1;
        MSFSTelemetryData menu = warning;
        menu.cameraState = 9;

        // A short pause: the toggles wait where they were (1 ms on).
        MixerRig brief;
        brief.sent.clear();
        brief.run(warning, 7, 100); // on from 500 ms, next toggle at 1000
        brief.run(menu, 2, 100);
        QCOMPARE(brief.run(warning, 3, 100), (QList<int>{255, 255, 0}));
        QCOMPARE(brief.sent, (QList<int>{255, 255, 0, 255, 255, 0}));

        // A long one: the overdue toggle happens on the first sample back.
        MixerRig longer;
        longer.sent.clear();
        longer.run(warning, 7, 100);
        longer.run(menu, 43, 100);
        QCOMPARE(longer.run(warning, 6, 100), QList<int>{255});
    }

    void stallShakingPhases_data()
    {
        QTest::addColumn<QByteArray>("scene");
        QTest::addColumn<QList<quint32>>("draws");
        QTest::addColumn<QList<int>>("sent");
        // Phase length = timeMin + r x (timeMax - timeMin) / 2^32.
        QTest::newRow("100 + 0, 100 + 799, 100 + 400")
            << QByteArray("{}") << QList<quint32>{0, 0xFFFFFFFFu, 0x80000000u}
            << (QList<int>{255, 255, 0} << repeated(255, 10) << 0);
        // A maximum below the minimum counts as equal: 300 ms each.
        QTest::newRow("timeMax below timeMin")
            << QByteArray(R"({"stall": {"timeMin": 300, "timeMax": 100}})")
            << QList<quint32>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}
            << (repeated(255, 6) << 0 << repeated(255, 6) << 0 << repeated(255, 6) << 0);
    }

    void stallShakingPhases()
    {
        QFETCH(QByteArray, scene);
        QFETCH(QList<quint32>, draws);
        QFETCH(QList<int>, sent);
        int next = 0;
        MixerRig rig(Form::Yoke, scene, [&] { return draws.value(next++ % draws.size()); });
        rig.sent.clear();
        MSFSTelemetryData stalled = cruise();
        stalled.incidenceAlpha = 0.31;
        stalled.stallWarning = 1; // shaking wins over the warning pulse
        QCOMPARE(rig.run(stalled, 31, 50), sent);
    }
};

QTEST_GUILESS_MAIN(TestMotorEffects)
#include "tst_motoreffects.moc"
