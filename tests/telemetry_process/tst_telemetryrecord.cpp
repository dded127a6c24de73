// The active camera states that the effects and the phone dashboard act on.
#include "telemetry_process/MSFSTelemetryData.h"

#include <QtTest>

#include <limits>

class TestTelemetryRecord : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of the rounding edges: 1.49 becomes 1 and is inactive, 1.5
    // becomes 2 and is active; 24.6 becomes 25 and is active, 25.5 becomes 26 and is not.
    void activeCameraStates_data()
    {
        QTest::addColumn<double>("state");
        QTest::addColumn<bool>("active");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("24.6 rounds to 25") << 24.6 << true;
        QTest::newRow("25.5 rounds to 26") << 25.5 << false;
        QTest::newRow("1.5 rounds to 2") << 1.5 << true;
        QTest::newRow("1.49 rounds to 1") << 1.49 << false;
        QTest::newRow("6.4 rounds to 6") << 6.4 << false;
        QTest::newRow("2.5 rounds up to 3") << 2.5 << true;
        QTest::newRow("19") << 19.0 << true;
        QTest::newRow("31") << 31.0 << false;
        QTest::newRow("-0.5") << -0.5 << false;
        // Converting NaN, an infinity or an out-of-range double to int is undefined in C++, so
        // these must be turned down before the conversion.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite") << inf << false;
        QTest::newRow("far beyond int") << 4294967298.0 << false; // wraps to 2 as a 32-bit int
        // Adding 2^32 gives 2, an active state, so this row catches wrapping from the negative
        // side.
        QTest::newRow("far below int") << -4294967294.0 << false;
    }

    void activeCameraStates()
    {
        QFETCH(double, state);
        QFETCH(bool, active);
        QCOMPARE(kelto::telemetry::isActiveCameraState(state), active);
    }
};

// The function under test needs no application object or event loop, so none is created.
QTEST_APPLESS_MAIN(TestTelemetryRecord)
#include "tst_telemetryrecord.moc"
