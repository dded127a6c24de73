// The trim wheel's command per sample: its value from the elevator trim while
// the autopilot flies, the release without it, and nothing outside the
// flying views.
#include "telemetry_plugins/shared/MSFS2024RotationEffectController.h"

#include <QtTest>

#include <limits>

using kelto::telemetry::TrimCommand;

// Every row gets its own controller and passes it the same sample twice, so the expected result is
// either two equal calls or none.
class TestTrimRotation : public QObject
{
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<double>("camera");
        QTest::addColumn<double>("autopilot");
        QTest::addColumn<double>("trim");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("mode");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Full travel is 20000 steps, so 0.25 gives 5000. Mode 1 goes with a value from the trim,
        // mode 0 with the release.
        QTest::newRow("a quarter") << 2.0 << 1.0 << 0.25 << true << 5000 << 1;
        // 0.12347 x 20000 is 2469.4 and 0.12348 x 20000 is 2469.6, so the pair fails if the value
        // is cut instead of rounded.
        QTest::newRow("to the nearest, down") << 2.0 << 1.0 << 0.12347 << true << 2469 << 1;
        QTest::newRow("to the nearest, up") << 2.0 << 1.0 << 0.12348 << true << 2470 << 1;
        QTest::newRow("past full travel") << 2.0 << 1.0 << 1.2 << true << 20000 << 1;
        QTest::newRow("just below full travel") << 2.0 << 1.0 << 0.99998 << true << 20000 << 1;
        // The callback takes a quint16: without the lower limit, -6000 would wrap to 59536.
        QTest::newRow("negative") << 2.0 << 1.0 << -0.3 << true << 0 << 1;
        QTest::newRow("trim not a number") << 2.0 << 1.0 << nan << true << 0 << 1;
        QTest::newRow("trim infinite") << 2.0 << 1.0 << std::numeric_limits<double>::infinity() << true << 20000
                                       << 1;
        // The release is still a command: it is sent with value 0 whatever the trim says.
        QTest::newRow("autopilot off") << 2.0 << 0.0 << 0.25 << true << 0 << 0;
        QTest::newRow("autopilot 0.5 is off") << 2.0 << 0.5 << 0.25 << true << 0 << 0;
        // Value and mode are only fillers in rows that send nothing; the test does not compare
        // them.
        QTest::newRow("camera 9") << 9.0 << 1.0 << 0.25 << false << 0 << 0;
        QTest::newRow("camera 31") << 31.0 << 1.0 << 0.25 << false << 0 << 0;
        // Camera states arrive as doubles and need not be whole, so comparing them exactly would
        // miss this one.
        QTest::newRow("camera 24.6") << 24.6 << 1.0 << 0.25 << true << 5000 << 1;
    }

    void commands()
    {
        QFETCH(double, camera);
        QFETCH(double, autopilot);
        QFETCH(double, trim);
        QFETCH(bool, sent);
        QFETCH(int, value);
        QFETCH(int, mode);
        MSFSTelemetryData data;
        data.cameraState = camera;
        data.autopilotMaster = autopilot;
        data.elevatorTrimPctEx1 = trim;

        QList<QPair<int, int>> calls;
        // The arguments are widened to int to match the columns of the table.
        MSFS2024RotationEffectController controller([&](quint16 v, quint8 m) { calls.append({v, m}); });
        // Sent on every active sample, also when nothing changed.
        controller.updateRotation(data);
        controller.updateRotation(data);
        if (sent)
            QCOMPARE(calls, (QList<QPair<int, int>>{{value, mode}, {value, mode}}));
        else
            QVERIFY(calls.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestTrimRotation)
#include "tst_trimrotation.moc"
