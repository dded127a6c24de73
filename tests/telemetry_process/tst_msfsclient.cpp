// The simulator client against the stand-in simulator over the real
// protocol: what it registers, the samples and the waypoint identifier it
// emits, and how it comes back after the simulator quits, drops the
// connection, or is not there yet.
#include "tests/tools/SimStandIn.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"
#include "telemetry_process/MSFSClient.h"
#include "telemetry_process/TelemetryProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <iterator>
#include <memory>

using kelto::test::SimStandIn;
using kelto::test::TestAppDir;

namespace {
// Longest time a single wait may take, in milliseconds. The waits poll and go on as soon as their
// condition holds, so a passing run does not spend it.
constexpr int kBoundMs = 20000;
// Rows are numbered from 1 to kRows, and the camera state of a sample carries that number back to
// the test.
constexpr int kRows = 6;

// Collects the client's signals in this thread (queued, as the watch gets them).
class Collector : public QObject
{
public:
    explicit Collector(MSFSClient &client)
    {
        // With this object as context, Qt runs the lambda in the collector's thread. The lists
        // therefore need no lock, but they grow only while that thread's event loop runs, as it
        // does inside the QTRY waits.
        connect(&client, &MSFSClient::signalSimData, this,
                [this](const MSFSTelemetryData &data) { samples << data; });
        connect(&client, &MSFSClient::signalSimState, this,
                [this](FlightState state) { states << int(state); });
    }
    QList<MSFSTelemetryData> samples;
    // Kept in order of arrival. The tests expect 1 once a connection stands and 0 after it ends or
    // cannot be made.
    QList<int> states;
};

// Each number of a sample: the simulation variable, its unit string as the
// simulator is to receive it, and the field it lands in. Written out here
// rather than taken from the client's own table, so a changed or reordered
// row of that table shows.
struct ExpectedVariable
{
    const char *name;
    const char *unit;
    // A member pointer, so one loop can read each field of a sample by its index in the table.
    double MSFSTelemetryValues::*field;
};
// The order counts: index i is the replay column, the place in the registered definition and the
// input to replayValue(). Unit strings are compared exactly, so "knots" and "Knots" are different
// here.
const ExpectedVariable kExpectedVariables[] = {
    {"PLANE LATITUDE", "radians", &MSFSTelemetryValues::planeLatitude},
    {"PLANE LONGITUDE", "radians", &MSFSTelemetryValues::planeLongitude},
    {"PLANE ALTITUDE", "feet", &MSFSTelemetryValues::planeAltitude},
    {"PLANE PITCH DEGREES", "radians", &MSFSTelemetryValues::planePitchDegrees},
    {"PLANE BANK DEGREES", "radians", &MSFSTelemetryValues::planeBankDegrees},
    {"PLANE HEADING DEGREES TRUE", "radians", &MSFSTelemetryValues::planeHeadingDegreesTrue},
    {"AIRSPEED INDICATED", "knots", &MSFSTelemetryValues::indicatedAirspeed},
    {"GEAR TOTAL PCT EXTENDED", "percent", &MSFSTelemetryValues::gearTotalPctExtended},
    {"AIRSPEED TRUE", "knots", &MSFSTelemetryValues::airspeedTrue},
    {"SIM ON GROUND", "Bool", &MSFSTelemetryValues::simOnGround},
    {"GEAR IS ON GROUND", "Bool", &MSFSTelemetryValues::gearIsOnGround},
    {"PLANE TOUCHDOWN NORMAL VELOCITY", "feet per second", &MSFSTelemetryValues::planeTouchdownNormalVelocity},
    {"INCIDENCE ALPHA", "radians", &MSFSTelemetryValues::incidenceAlpha},
    {"STALL ALPHA", "radians", &MSFSTelemetryValues::stallAlpha},
    {"STALL WARNING", "Bool", &MSFSTelemetryValues::stallWarning},
    {"ELEVATOR TRIM POSITION", "radians", &MSFSTelemetryValues::elevatorTrimPosition},
    {"ELEVATOR TRIM INDICATOR", "position 16k", &MSFSTelemetryValues::elevatorTrimIndicator},
    {"ELEVATOR TRIM PCT", "percent over 100", &MSFSTelemetryValues::elevatorTrimPct},
    {"ELEVATOR TRIM PCT EX1", "percent over 100", &MSFSTelemetryValues::elevatorTrimPctEx1},
    {"AUTOPILOT MASTER", "Bool", &MSFSTelemetryValues::autopilotMaster},
    {"AIRSPEED BARBER POLE", "knots", &MSFSTelemetryValues::airspeedBarberPole},
    {"CAMERA STATE", "number", &MSFSTelemetryValues::cameraState},
    {"VERTICAL SPEED", "feet per second", &MSFSTelemetryValues::verticalSpeed},
    {"FUEL SELECTED QUANTITY PERCENT", "percent over 100", &MSFSTelemetryValues::fuelSelectedQuantityPercent},
    {"MACH MAX OPERATE", "mach", &MSFSTelemetryValues::machMaxOperate},
    {"AMBIENT TEMPERATURE", "celsius", &MSFSTelemetryValues::ambientTemperature},
    {"INDICATED ALTITUDE", "feet", &MSFSTelemetryValues::indicatedAltitude},
    {"KOHLSMAN SETTING MB", "Millibars", &MSFSTelemetryValues::kohlsmanSettingMB},
    {"AUTOPILOT AIRSPEED HOLD VAR", "Knots", &MSFSTelemetryValues::autopilotAirspeedHoldVar},
    {"AUTOPILOT ALTITUDE LOCK VAR", "Feet", &MSFSTelemetryValues::autopilotAltitudeLockVar},
    {"AIRSPEED MACH", "Mach", &MSFSTelemetryValues::airspeedMach},
    {"AUTOPILOT FLIGHT DIRECTOR ACTIVE", "Bool", &MSFSTelemetryValues::autopilotFlightDirectorActive},
    {"GROUND VELOCITY", "Knots", &MSFSTelemetryValues::groundVelocity},
    {"AMBIENT WIND DIRECTION", "Degrees", &MSFSTelemetryValues::ambientWindDirection},
    {"AMBIENT WIND VELOCITY", "Knots", &MSFSTelemetryValues::ambientWindVelocity},
    {"AUTOPILOT FLIGHT DIRECTOR BANK EX1", "Radians", &MSFSTelemetryValues::autopilotFlightDirectorBankEx1},
    {"AUTOPILOT FLIGHT DIRECTOR PITCH EX1", "Radians", &MSFSTelemetryValues::autopilotFlightDirectorPitchEx1},
    {"PLANE HEADING DEGREES MAGNETIC", "Radians", &MSFSTelemetryValues::planeHeadingDegreesMagnetic},
    {"GPS GROUND TRUE TRACK", "Radians", &MSFSTelemetryValues::gpsGroundTrueTrack},
    {"AUTOPILOT HEADING LOCK DIR", "Degrees", &MSFSTelemetryValues::autopilotHeadingLockDir},
    {"TURN COORDINATOR BALL", "Position 128", &MSFSTelemetryValues::turnCoordinatorBall},
    {"GPS WP ETA", "Seconds", &MSFSTelemetryValues::gpsWpEta},
    {"GPS WP DISTANCE", "Meters", &MSFSTelemetryValues::gpsWpDistance},
    {"GPS WP ETE", "Seconds", &MSFSTelemetryValues::gpsWpEte},
    {"ZULU TIME", "Seconds", &MSFSTelemetryValues::zuluTime},
    {"ABSOLUTE TIME", "Seconds", &MSFSTelemetryValues::absoluteTime},
    {"SIMULATION RATE", "Number", &MSFSTelemetryValues::simulationRate},
    {"SIMULATION TIME", "Seconds", &MSFSTelemetryValues::simulationTime},
};
static_assert(std::size(kExpectedVariables) == 48);

// Finds the row by its field and not by its index, so the camera state may move in the table
// without a change here.
bool isCamera(const ExpectedVariable &variable)
{
    return variable.field == &MSFSTelemetryValues::cameraState;
}

// What the replay gives variable i in a row: the camera state counts the
// rows, every other variable has a value no other one has.
double replayValue(int row, int i)
{
    // Row 2 gives variable 3 the value 203.5 and the camera state 2. Halves are exact in binary,
    // so the test can compare with == and needs no tolerance.
    return isCamera(kExpectedVariables[i]) ? row : row * 100 + i + 0.5;
}

// A recorded flight of kRows frames, each with a waypoint of its own.
QString writeReplay(const TestAppDir &dir)
{
    QByteArrayList header;
    for (const ExpectedVariable &variable : kExpectedVariables)
        header << variable.name;
    // The waypoint is text and comes last. Each number below is followed by a comma, so row 1
    // reads 100.5,101.5 and so on up to W1, in step with this header.
    QByteArray csv = header.join(',') + ",GPS WP NEXT ID\n";
    for (int row = 1; row <= kRows; ++row) {
        // 17 significant digits are enough to bring any double back unchanged from its text.
        for (int i = 0; i < int(std::size(kExpectedVariables)); ++i)
            csv += QByteArray::number(replayValue(row, i), 'g', 17) + ',';
        csv += "W" + QByteArray::number(row) + "\n";
    }
    const QString path = dir.filePath("replay.csv");
    kelto::test::writeFile(path, csv);
    return path;
}

// Must build the same text as the last column in writeReplay().
QString waypointOf(int row)
{
    return QStringLiteral("W%1").arg(row);
}
} // namespace

class TestMSFSClient : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test function. Qt can queue a signal argument to another
    // thread only if its type is known to the meta-type system.
    void initTestCase()
    {
        registerTelemetryMetaTypes();
    }

    void registersAndEmitsSamples()
    {
        const TestAppDir dir;
        SimStandIn simulator;
        QVERIFY2(simulator.start(0, {"--replay", writeReplay(dir)}), qPrintable(simulator.errorString()));
        QVERIFY(simulator.writeConfig(dir.path()));

        MSFSClient client;
        // Connected before the start, so that the first state cannot be missed. Declared after the
        // client, it is also destroyed first, which ends its connections.
        Collector got(client);
        client.startClient();
        client.startClient(); // once running, nothing more
        // Twelve samples are two passes over the six rows when each frame arrives once, so the
        // checks also meet the step from row 6 back to row 1.
        QTRY_VERIFY_WITH_TIMEOUT(got.samples.size() >= 2 * kRows, kBoundMs);
        QCOMPARE(got.states.value(0), 1);

        // The waypoint comes by its own request: a sample carries the last one
        // delivered, its own frame's or the frame's before.
        bool sawWaypoint = false;
        for (const MSFSTelemetryData &sample : qAsConst(got.samples)) {
            // The camera state tells which row the sample claims to be. All its other numbers are
            // then checked against that row, so a sample mixed from two frames fails.
            const int row = int(sample.cameraState);
            QVERIFY(row >= 1 && row <= kRows);
            // For row 4 this allows W4 or W3, for row 1 it allows W1 or W6 because the replay
            // starts over. An empty identifier is accepted too, for samples sent before the first
            // waypoint came.
            const QString previous = row == 1 ? waypointOf(kRows) : waypointOf(row - 1);
            QVERIFY2(sample.gpsWpNextId.isEmpty() || sample.gpsWpNextId == waypointOf(row)
                         || sample.gpsWpNextId == previous,
                     qPrintable(sample.gpsWpNextId));
            sawWaypoint = sawWaypoint || !sample.gpsWpNextId.isEmpty();
            for (int i = 0; i < int(std::size(kExpectedVariables)); ++i)
                QVERIFY2(sample.*kExpectedVariables[i].field == replayValue(row, i), kExpectedVariables[i].name);
        }
        // Without this check a client that never delivers a waypoint would pass, as empty
        // identifiers are accepted above.
        QVERIFY(sawWaypoint);

        const QJsonObject first = simulator.received().value("clients").toArray().at(0).toObject();
        QCOMPARE(first.value("name").toString(), QString("Qt Flight Data Thread"));
        const QJsonArray numbers = first.value("definitions").toObject().value("0").toArray();
        // QCOMPARE leaves the function on a mismatch, so the loop below cannot index past the
        // expected table.
        QCOMPARE(numbers.size(), 48);
        for (int i = 0; i < numbers.size(); ++i) {
            const QJsonObject datum = numbers.at(i).toObject();
            QCOMPARE(datum.value("name").toString(), QString(kExpectedVariables[i].name));
            QCOMPARE(datum.value("units").toString(), QString(kExpectedVariables[i].unit));
            QCOMPARE(datum.value("type").toInt(), 4);
        }
        // The waypoint has a definition of its own, apart from the numbers, so the numeric sample
        // stays a plain run of doubles.
        const QJsonArray text = first.value("definitions").toObject().value("1").toArray();
        QCOMPARE(text.size(), 1);
        QCOMPARE(text.at(0).toObject().value("name").toString(), QString("GPS WP NEXT ID"));
        QCOMPARE(text.at(0).toObject().value("units").toString(), QString());
        QCOMPARE(text.at(0).toObject().value("type").toInt(), 9);
    }

    void comesBackAfterTheConnectionEnds_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("simulator quits") << QByteArray("quit");
        QTest::newRow("connection dropped") << QByteArray("drop");
    }

    void comesBackAfterTheConnectionEnds()
    {
        QFETCH(QByteArray, command);
        const TestAppDir dir;
        SimStandIn simulator;
        QVERIFY2(simulator.start(), qPrintable(simulator.errorString()));
        QVERIFY(simulator.writeConfig(dir.path()));
        MSFSClient client;
        Collector got(client);
        client.startClient();
        // A sample proves that the connection stands before it is ended.
        QTRY_VERIFY_WITH_TIMEOUT(!got.samples.isEmpty(), kBoundMs);

        simulator.command(command);
        // The search for the new 1 starts at this 0: states 1, 0, 1 are cut to 0, 1. The 1 of the
        // first connection would otherwise satisfy it at once.
        QTRY_VERIFY_WITH_TIMEOUT(got.states.contains(0), kBoundMs);
        // Counted only after the 0 has arrived, so that later growth comes from the new
        // connection.
        const int samplesBefore = got.samples.size();
        // The stand-in keeps serving: the retry opens a second connection.
        QTRY_COMPARE_WITH_TIMEOUT(got.states.mid(got.states.indexOf(0)).contains(1), true, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(got.samples.size() > samplesBefore + 3, kBoundMs);
        // Exactly two: the first connection and one retry that succeeded.
        QCOMPARE(simulator.received().value("clients").toArray().size(), 2);
    }

    void opensOnceTheSimulatorIsThere()
    {
        const TestAppDir dir;
        std::uint16_t port = 0;
        {
            SimStandIn probe; // only to learn a free port
            QVERIFY2(probe.start(), qPrintable(probe.errorString()));
            port = probe.port();
            // The file stays in the directory after the probe is gone, so the client is sent to a
            // port where nobody listens yet.
            QVERIFY(probe.writeConfig(dir.path()));
            QVERIFY(probe.stop());
        }
        // Has to exist before the client starts, or the single message could be missed.
        const kelto::test::MessageLog log;
        MSFSClient client;
        Collector got(client);
        client.startClient();
        // Nothing answers while the client retries: said once, with the
        // address and where the README tells how to make the simulator listen.
        QTRY_VERIFY_WITH_TIMEOUT(got.states.count(0) >= 2, kBoundMs);
        QVERIFY(got.samples.isEmpty());
        const QStringList said = log.all().filter("[MSFSClient]");
        // The state 0 was reported at least twice by now, so one message shows that it is not
        // repeated with each failed try.
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("nothing answers at 127.0.0.1 port %1").arg(port))
                     && said.first().contains(QStringLiteral("README, section \"%1\"")
                                                  .arg(MSFSClient::kSimulatorLinkReadmeSection)),
                 qPrintable(said.first()));

        SimStandIn simulator;
        // The same port as in the configuration. The client is not restarted, so its own retry
        // must find the simulator.
        QVERIFY2(simulator.start(port), qPrintable(simulator.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(got.states.contains(1), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!got.samples.isEmpty(), kBoundMs);
        QCOMPARE(got.states.first(), 0);
    }

    void stopEndsTheThread()
    {
        const TestAppDir dir; // nothing listens at the default address
        auto client = std::make_unique<MSFSClient>();
        Collector got(*client);
        client->startClient();
        // Waiting for the 0 makes sure the thread is running and has failed to connect, so the
        // stop meets it without a connection.
        QTRY_VERIFY_WITH_TIMEOUT(got.states.contains(0), kBoundMs);
        client->stopClient();
        // Gives false if the thread is still running when the bound has passed, so a hang fails
        // the test here.
        QVERIFY(client->wait(kBoundMs));
    }
};

// Creates a QCoreApplication without a GUI, whose event loop delivers the client's queued signals.
QTEST_GUILESS_MAIN(TestMSFSClient)
#include "tst_msfsclient.moc"
