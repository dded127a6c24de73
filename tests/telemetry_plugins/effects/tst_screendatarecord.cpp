// The yoke screen panel's 80-byte record: its bytes for a whole sample, and
// the conversions at their edges (cut identifiers, headings, values that are
// not numbers or do not fit).
#include "telemetry_plugins/shared/MSFS2024ScreenDataController.h"
#include "telemetry_plugins/shared/ScreenDataRecord.h"

#include <QtTest>

#include <cstring>
#include <limits>

namespace {

// The explicit length keeps the record's zero bytes from ending the array early. The constructor
// copies, so the result stays valid even when the record was a temporary, as in the calls on
// fromTelemetry().
QByteArray bytesOf(const ScreenDataRecord &record)
{
    return QByteArray(record.bytes(), sizeof record);
}

// Copies four bytes in the host's byte order; memcpy avoids a misaligned or aliased read. The
// offset is not checked and must be at most the array's size minus 4.
qint32 intAt(const QByteArray &bytes, int offset)
{
    qint32 value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

float floatAt(const QByteArray &bytes, int offset)
{
    float value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Qt Test calls each private slot by name: one ending in _data fills a table, and its namesake
// then runs once per row. The slots share no members, so each starts from a fresh sample.
class TestScreenDataRecord : public QObject
{
    Q_OBJECT

private slots:
    void goldenBytes()
    {
        MSFSTelemetryData data;
        // The three times carry fractions on purpose: the integer fields drop them, so 3723.9 must
        // arrive as 3723, not 3724.
        data.simulationTime = 3723.9;
        data.gpsWpEta = 45296.7;
        data.zuluTime = 50400.5;
        data.gpsWpNextId = QStringLiteral("EDDF");
        data.gpsWpDistance = 18520;
        data.indicatedAirspeed = 250.5;
        data.airspeedMach = 0.42;
        data.planePitchDegrees = 0.05;
        data.planeBankDegrees = -0.1;
        data.planeAltitude = 12000;
        data.planeLongitude = 0.15;
        data.planeLatitude = 0.87;
        // Just below zero, so the heading has to wrap: -0.1 rad is -5.73 degrees and becomes
        // 354.27.
        data.planeHeadingDegreesMagnetic = -0.1;
        data.verticalSpeed = 10;
        data.fuelSelectedQuantityPercent = 0.75;
        data.planeHeadingDegreesTrue = 1.0; // read by nothing here
        data.cameraState = 9;               // the record is sent in any view

        QList<QByteArray> sent;
        // The callback keeps the bytes, not the reference, so they can be compared after
        // updateScreen() has returned.
        MSFS2024ScreenDataController controller([&](const ScreenDataRecord &r) { sent.append(bytesOf(r)); });
        controller.updateScreen(data);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toHex(),
                 QByteArray("8b0e0000f0b00000e0c4000045444446000000000000000000000000000000000a000000f0b00000"
                            "00807a433d0ad73eb4583740b458b7c000803b4687820941aa6347429d22b143000016440000403f"));
    }

    void integers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint32>("expected");
        // Fractions are cut toward zero, not floored: -7.8 gives -7 where a floor would give -8.
        QTest::newRow("12.9 s") << 12.9 << 12;
        QTest::newRow("-0.5 s toward zero") << -0.5 << 0;
        QTest::newRow("-7.8 s") << -7.8 << -7;
        // C++ leaves the conversion of a NaN or an out-of-range value to an integer undefined, so
        // these rows pin the results: 0 for NaN, otherwise the nearest limit of qint32.
        QTest::newRow("not a number") << kNaN << 0;
        QTest::newRow("infinite") << kInf << std::numeric_limits<qint32>::max();
        QTest::newRow("far beyond") << 1e12 << std::numeric_limits<qint32>::max();
        QTest::newRow("far below") << -1e12 << std::numeric_limits<qint32>::min();
        // Narrowed to single precision first: 2^31 - 1 becomes 2^31.
        QTest::newRow("2^31 - 1") << 2147483647.0 << std::numeric_limits<qint32>::max();
        // Exactly representable in single precision, so unlike the row above it reaches the limit
        // without being rounded.
        QTest::newRow("-2^31") << -2147483648.0 << std::numeric_limits<qint32>::min();
    }

    // The same rule holds for every integer field.
    void integers()
    {
        QFETCH(double, value);
        QFETCH(qint32, expected);
        MSFSTelemetryData data;
        data.simulationTime = value;
        data.gpsWpEta = value;
        data.zuluTime = value;
        // The record holds nautical miles of 1852 m; scaling up here makes the division return the
        // row's value, so one expectation fits all fields.
        data.gpsWpDistance = value * 1852;
        const QByteArray bytes = bytesOf(ScreenDataRecord::fromTelemetry(data));
        for (int offset : {0, 4, 8, 32, 36})
            QCOMPARE(intAt(bytes, offset), expected);
    }

    void distance_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<qint32>("miles");
        QTest::newRow("3704 m") << 3704.0 << 2;
        // 1851 / 1852 is 0.9995, which is cut to 0: a mile counts only when complete.
        QTest::newRow("1851 m") << 1851.0 << 0;
    }

    void distance()
    {
        QFETCH(double, metres);
        QFETCH(qint32, miles);
        MSFSTelemetryData data;
        data.gpsWpDistance = metres;
        QCOMPARE(intAt(bytesOf(ScreenDataRecord::fromTelemetry(data)), 32), miles);
    }

    void heading_data()
    {
        QTest::addColumn<double>("radians");
        QTest::addColumn<double>("degrees");
        // Results lie within one turn from 0: 6.3 rad is 360.9634 degrees and loses 360.
        QTest::newRow("-0.1 rad") << -0.1 << 354.2704;
        QTest::newRow("6.3 rad") << 6.3 << 0.9634;
        // More than one turn below zero: -401.07 degrees needs 720 added, so adding 360 once would
        // not be enough.
        QTest::newRow("-7 rad") << -7.0 << 318.9296;
        QTest::newRow("pi") << M_PI << 180.0;
    }

    void heading()
    {
        QFETCH(double, radians);
        QFETCH(double, degrees);
        MSFSTelemetryData data;
        data.planeHeadingDegreesMagnetic = radians;
        const float heading = floatAt(bytesOf(ScreenDataRecord::fromTelemetry(data)), 68);
        // The tolerance covers the single-precision field and the expected values, which are
        // rounded to four decimals.
        QVERIFY2(qAbs(heading - degrees) < 1e-3, qPrintable(QString::number(heading)));
    }

    void waypointIdentifier_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("field"); // bytes 12 to 31
        QTest::newRow("four letters") << QStringLiteral("KJFK") << QByteArray("KJFK").leftJustified(20, '\0');
        QTest::newRow("none") << QString() << QByteArray(20, '\0');
        // The field has 20 bytes and the last one stays zero as the terminator, which leaves 19
        // for text.
        QTest::newRow("25 characters cut to 19 bytes")
            << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY") << QByteArray("ABCDEFGHIJKLMNOPQRS").leftJustified(20, '\0');
        // Three characters take six bytes here, so 14 zeros follow.
        QTest::newRow("UTF-8 bytes are counted, not characters")
            << QStringLiteral("ÄÖÜ") << QByteArray("\xc3\x84\xc3\x96\xc3\x9c").leftJustified(20, '\0');
    }

    void waypointIdentifier()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, field);
        MSFSTelemetryData data;
        data.gpsWpNextId = id;
        // Known values outside the identifier, one of them directly behind it at offset 32, show
        // that a long text does not spill over.
        data.simulationTime = 7;
        data.gpsWpDistance = 1852;
        const QByteArray bytes = bytesOf(ScreenDataRecord::fromTelemetry(data));
        QCOMPARE(bytes.mid(12, 20), field);
        QCOMPARE(intAt(bytes, 0), 7);
        QCOMPARE(intAt(bytes, 32), 1);
    }
};

// No application object is needed, because the controller calls back before updateScreen()
// returns.
QTEST_APPLESS_MAIN(TestScreenDataRecord)
#include "tst_screendatarecord.moc"
