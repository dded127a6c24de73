// The stand-in simulator: its scripted flight, its replay, its name and its
// end, and its protocol as an independent client (node-simconnect) sees it.

#include "tools/sim_standin/FlightSource.h"
#include "tests/tools/SimConnectInbox.h"
#include "tests/tools/SimStandIn.h"

#include "platform/AppPaths.h"
#include "platform/simconnect/SimConnect.h"
#include "platform/simconnect/SimConnectWire.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <cstring>

using namespace kelto::standin;
using namespace kelto::platform::simconnect;
using kelto::test::dispatchUntil;
using kelto::test::SimInbox;
using kelto::test::SimMessage;

namespace {

// Looks for an exact match on the name and gives -1 when there is none. The tests use the result
// as an index straight away, so the name passed must be one that variables() lists.
int variableIndex(const char *name)
{
    for (int i = 0; i < variables().size(); ++i) {
        if (variables().at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace

class TestSimStandIn : public QObject
{
    Q_OBJECT

    QTemporaryDir m_appDir;

    // The config has to be written and the application folder redirected before SimConnect_Open
    // runs. The result code of the open is not looked at: handle starts as null, and callers check
    // that it no longer is. The caller owns the handle and closes it.
    SIMCONNECT_HANDLE openClient(const kelto::test::SimStandIn &sim)
    {
        if (!sim.writeConfig(m_appDir.path()))
            return nullptr;
        kelto::platform::setApplicationDirPathForTesting(m_appDir.path());
        SIMCONNECT_HANDLE handle = nullptr;
        SimConnect_Open(&handle, "test", nullptr, 0, nullptr, 0);
        return handle;
    }

private slots:
    // Runs the flight source inside the test, with no process or connection. The loop only gathers
    // extremes, sets and changes, and the checks on the flight as a whole follow after it.
    void scriptedFlightMovesEveryValue()
    {
        // One whole scripted flight and the start of the next, at 60 frames a second.
        std::unique_ptr<FlightSource> flight = makeScriptedFlight();
        const int count = variables().size();
        // The extremes start at opposite infinities, so the first finite value sets both. A
        // variable that never changes ends with high equal to low and fails the strict comparison
        // after the loop.
        QVector<double> low(count, HUGE_VAL), high(count, -HUGE_VAL);
        QSet<int> cameras;
        QSet<QByteArray> waypoints;
        QList<double> groundStates; // SIM ON GROUND, each change
        bool stallWarned = false;
        double hardestTouchdown = 0;
        const int onGround = variableIndex("SIM ON GROUND");
        // 60 * 175 is 10500 steps of 1/60 s, which makes 175 simulated seconds.
        for (int frame = 0; frame < 60 * 175; ++frame) {
            const Frame &f = flight->advance(1.0 / 60.0);
            QCOMPARE(f.values.size(), count);
            for (int i = 0; i < count; ++i) {
                // This has to come before the extremes: std::min and std::max, with the stored
                // value as first argument, keep it when the new one is NaN, so a NaN would go
                // unnoticed. An infinity would count as movement.
                QVERIFY2(std::isfinite(f.values[i]), variables().at(i).name.constData());
                low[i] = std::min(low[i], f.values[i]);
                high[i] = std::max(high[i], f.values[i]);
            }
            // Rounds to the nearest whole number before the cast, which alone would cut 11.9999
            // down to 11.
            cameras.insert(int(std::floor(f.values[variableIndex("CAMERA STATE")] + 0.5)));
            waypoints.insert(f.nextWaypoint);
            // Keeps a value only when it differs from the last one kept, so 1, 1, 0, 0, 1 becomes
            // 1, 0, 1. The length of the list is therefore the number of phases, not of frames.
            if (groundStates.isEmpty() || groundStates.last() != f.values[onGround])
                groundStates.append(f.values[onGround]);
            stallWarned = stallWarned || f.values[variableIndex("STALL WARNING")] == 1.0;
            hardestTouchdown = std::max(hardestTouchdown, f.values[variableIndex("PLANE TOUCHDOWN NORMAL VELOCITY")]);
        }
        for (int i = 0; i < count; ++i)
            QVERIFY2(high[i] > low[i], variables().at(i).name.constData());

        // Taxi, take-off, landing, and the next flight on the ground again.
        QCOMPARE(groundStates, (QList<double>{1.0, 0.0, 1.0}));
        QVERIFY(stallWarned);
        QVERIFY(hardestTouchdown > 10.0); // the crash
        QCOMPARE(low[variableIndex("GEAR TOTAL PCT EXTENDED")], 0.0);
        QCOMPARE(high[variableIndex("GEAR TOTAL PCT EXTENDED")], 100.0);
        QVERIFY(high[variableIndex("PLANE ALTITUDE")] > 1000.0);
        // The bank is in radians and the turn makes it negative: the limit is about -0.349.
        QVERIFY(low[variableIndex("PLANE BANK DEGREES")] < -20.0 * M_PI / 180.0); // the turn
        // Menu (inactive), cockpit and chase views (active), the crash screen.
        QCOMPARE(cameras, (QSet<int>{12, 2, 3, 31}));
        // The empty name counts as one of the four, so the flight must pass at least three named
        // waypoints.
        QVERIFY(waypoints.size() >= 4);
        QVERIFY(waypoints.contains(QByteArray())); // no flight plan in the menu
    }

    // In rows where known is false, the expected number is a filler that convertsUnits() does not
    // compare. Unit names appear both in lower case and capitalised.
    void convertsUnits_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("known");
        QTest::newRow("feet to meters") << QByteArray("feet") << QByteArray("Meters") << 1000.0 << 304.8 << true;
        QTest::newRow("radians to degrees") << QByteArray("radians") << QByteArray("Degrees") << M_PI << 180.0 << true;
        // One knot is 1852 m in 3600 s, so 3600 knots come out as exactly 1852 m/s.
        QTest::newRow("knots to m/s") << QByteArray("knots") << QByteArray("meters per second") << 3600.0 << 1852.0
                                      << true;
        QTest::newRow("percent over 100") << QByteArray("percent") << QByteArray("percent over 100") << 50.0 << 0.5
                                          << true;
        // Temperatures need an offset besides a factor: 100 * 9 / 5 + 32 = 212. The kelvin row
        // starts from 0, where a factor alone would give 0 instead of 273.15.
        QTest::newRow("celsius to fahrenheit") << QByteArray("celsius") << QByteArray("Fahrenheit") << 100.0 << 212.0
                                               << true;
        QTest::newRow("celsius to kelvin") << QByteArray("celsius") << QByteArray("kelvin") << 0.0 << 273.15 << true;
        // Feet and knots are both known units but measure length and speed, so there must be no
        // result at all rather than a number.
        QTest::newRow("different things") << QByteArray("feet") << QByteArray("knots") << 1.0 << 0.0 << false;
        QTest::newRow("unknown unit") << QByteArray("feet") << QByteArray("cubits") << 1.0 << 0.0 << false;
    }

    void convertsUnits()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(double, value);
        QFETCH(double, expected);
        QFETCH(bool, known);
        const std::optional<double> result = convert(value, from, to);
        QCOMPARE(result.has_value(), known);
        // The result is dereferenced only when it is expected, and the comparison above has then
        // shown that it exists. The tolerance grows with the expected value but not below 1e-9:
        // for 1852 it is about 1.9e-6, for 0.5 it stays 1e-9.
        if (known)
            QVERIFY2(std::fabs(*result - expected) < 1e-9 * std::max(1.0, std::fabs(expected)),
                     qPrintable(QString::number(*result, 'g', 17)));
    }

    void replaysARecordedFile()
    {
        kelto::test::SimStandIn sim;
        QVERIFY2(sim.start(0, {"--replay", QStringLiteral(KELTO_TOOLS_FIXTURES_DIR "/replay.csv")}),
                 qPrintable(sim.errorString()));
        SIMCONNECT_HANDLE handle = openClient(sim);
        QVERIFY(handle);
        // The order of these calls fixes the order of the values in each data message: value(0) is
        // the altitude, value(1) the airspeed and value(2) the camera.
        SimConnect_AddToDataDefinition(handle, 0, "PLANE ALTITUDE", "feet", SIMCONNECT_DATATYPE_FLOAT64, 0, SIMCONNECT_UNUSED);
        SimConnect_AddToDataDefinition(handle, 0, "AIRSPEED INDICATED", "knots", SIMCONNECT_DATATYPE_FLOAT64, 0, SIMCONNECT_UNUSED);
        SimConnect_AddToDataDefinition(handle, 0, "CAMERA STATE", "Number", SIMCONNECT_DATATYPE_FLOAT64, 0, SIMCONNECT_UNUSED);
        SimConnect_RequestDataOnSimObject(handle, 0, 0, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_VISUAL_FRAME, 0, 0, 0, 0);
        SimInbox inbox;
        // With three rows in the cycle, seven messages pass from the last row to the first at
        // least twice, wherever the client joins.
        QCOMPARE(dispatchUntil(handle, inbox, [&] { return inbox.count(SIMCONNECT_RECV_ID_SIMOBJECT_DATA) >= 7; }),
                 SIMCONNECT_S_OK);
        // The rows in order, from the start again after the last.
        QList<SimMessage> got;
        for (const SimMessage &m : inbox.messages) {
            if (m.id == SIMCONNECT_RECV_ID_SIMOBJECT_DATA)
                got.append(m);
        }
        // The client may join in the middle of the replay, so the first altitude tells the row:
        // 1200 gives (1200 - 1000) / 100 = 2.
        const int start = int(std::lround((got[0].value(0) - 1000.0) / 100.0));
        for (int i = 0; i < got.size(); ++i) {
            // With start 2, the second message is row (2 + 1) % 3 = 0, which expects 1000 feet,
            // 100 knots and camera 2. Only row 1 has camera 3.
            const int row = (start + i) % 3;
            QCOMPARE(got[i].value(0), 1000.0 + 100.0 * row);
            QCOMPARE(got[i].value(1), 100.0 + 10.0 * row);
            QCOMPARE(got[i].value(2), row == 1 ? 3.0 : 2.0);
        }
        SimConnect_Close(handle);
        QVERIFY(sim.stop());
    }

    void refusesAnUnusableReplayFile()
    {
        kelto::test::SimStandIn sim;
        QVERIFY(!sim.start(0, {"--replay", QStringLiteral(KELTO_TOOLS_FIXTURES_DIR "/replay-not-a-number.csv")}));
        // The message must name the line and the offending text, so that a start which fails for
        // some other reason does not pass.
        QVERIFY2(sim.errorString().contains("line 3: \"three\" is not a number"), qPrintable(sim.errorString()));
    }

    void runsUnderTheSimulatorsNameAndQuitsOnTerm()
    {
        kelto::test::SimStandIn sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        // What a process watch reads: the base name of argv[0].
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(sim.pid()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        // The arguments in cmdline are separated by null bytes, so the first piece is argv[0]. It
        // may carry a folder, which fileName() drops.
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(cmdline.readAll().split('\0').first())).fileName(),
                 QStringLiteral("FlightSimulator2024.exe"));

        SIMCONNECT_HANDLE handle = openClient(sim);
        QVERIFY(handle);
        SimInbox inbox;
        // A first message shows that the connection works before the signal is sent. Otherwise the
        // process could end before the client is there to be told.
        QCOMPARE(dispatchUntil(handle, inbox, [&] { return !inbox.messages.isEmpty(); }), SIMCONNECT_S_OK);
        QCOMPARE(::kill(pid_t(sim.pid()), SIGTERM), 0);
        // The condition never holds, so messages are taken until dispatching fails. The quit
        // message must be the last one received before that.
        QCOMPARE(dispatchUntil(handle, inbox, [] { return false; }), SIMCONNECT_E_FAIL);
        QCOMPARE(inbox.messages.last().id, std::uint32_t(SIMCONNECT_RECV_ID_QUIT));
        QVERIFY(sim.waitForExit(5000));
        SimConnect_Close(handle);
    }

    void endsAfterTheFramesAsked()
    {
        kelto::test::SimStandIn sim;
        QVERIFY2(sim.start(0, {"--frames", "25", "--rate", "500"}), qPrintable(sim.errorString()));
        SIMCONNECT_HANDLE handle = openClient(sim);
        QVERIFY(handle);
        SimConnect_AddToDataDefinition(handle, 0, "PLANE ALTITUDE", "feet", SIMCONNECT_DATATYPE_FLOAT64, 0, SIMCONNECT_UNUSED);
        SimConnect_RequestDataOnSimObject(handle, 0, 0, SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_VISUAL_FRAME, 0, 0, 0, 0);
        SimInbox inbox;
        QCOMPARE(dispatchUntil(handle, inbox, [] { return false; }), SIMCONNECT_E_FAIL);
        // The exact count holds only if each frame reaches the client once and none is used up
        // before its request is in place.
        QCOMPARE(inbox.count(SIMCONNECT_RECV_ID_SIMOBJECT_DATA), 25);
        QCOMPARE(inbox.messages.last().id, std::uint32_t(SIMCONNECT_RECV_ID_QUIT));
        QVERIFY(sim.waitForExit(5000));
        SimConnect_Close(handle);
    }

    void independentClientReadsTheStandIn()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        // A missing node skips the test, but a missing node-simconnect package fails it, because
        // the setup script is expected to install that.
        if (node.isEmpty())
            QSKIP("node is not installed");
        const QString checkDir = QStringLiteral(KELTO_NODE_CHECK_DIR);
        QVERIFY2(QFileInfo::exists(checkDir + "/node_modules/node-simconnect/package.json"),
                 "node-simconnect is missing: run scripts/setup.sh (npm ci in tests/node)");

        kelto::test::SimStandIn sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        QProcess client;
        client.setWorkingDirectory(checkDir);
        // The last argument is the number of samples to take, matched by the size check below.
        client.start(node, {checkDir + "/check_standin.js", QString::number(sim.port()), "5"});
        QVERIFY(client.waitForStarted(10000));
        const QDeadlineTimer deadline(20000);
        // waitForReadyRead() can return with only part of a line, hence the loop. It also ends
        // when the client exits or the 20 seconds are over. The line is then empty or incomplete,
        // parses to an empty object and fails below with the client's error output.
        while (!client.canReadLine() && client.state() == QProcess::Running && !deadline.hasExpired())
            client.waitForReadyRead(int(deadline.remainingTime()));
        const QByteArray line = client.readLine();
        const QJsonObject result = QJsonDocument::fromJson(line).object();
        QVERIFY2(!result.isEmpty() && !result.contains("error"),
                 qPrintable(line + client.readAllStandardError()));

        QCOMPARE(result.value("open").toObject().value("name").toString(), QStringLiteral("Stand-in flight simulator"));
        const QJsonArray samples = result.value("samples").toArray();
        QCOMPARE(samples.size(), 5);
        for (const QJsonValue &s : samples) {
            const QJsonArray v = s.toArray();
            QCOMPARE(v.size(), 6);
            QCOMPARE(v.at(0).toDouble(), 430.0);                            // feet
            QVERIFY(std::fabs(v.at(1).toDouble() - 430.0 * 0.3048) < 1e-9); // the same in meters
            QVERIFY(std::fabs(v.at(2).toDouble() - 1008.5) < 1.0);          // millibars
            QCOMPARE(v.at(3).toDouble(), 12.0);                             // the menu's camera
            QCOMPARE(v.at(4).toDouble(), 1.0);                              // parked
        }
        // Only the first and last samples are compared: the sixth value must have grown between
        // them.
        QVERIFY(samples.at(4).toArray().at(5).toDouble() > samples.at(0).toArray().at(5).toDouble());
        QCOMPARE(result.value("waypoints").toArray().size(), 1); // asked once
        // The unknown variable, refused as the simulator does: name not recognised, parameter 2.
        const QJsonArray exceptions = result.value("exceptions").toArray();
        QCOMPARE(exceptions.size(), 1);
        QCOMPARE(exceptions.at(0).toObject().value("exception").toInt(), int(kExceptionNameUnrecognized));
        QCOMPARE(exceptions.at(0).toObject().value("index").toInt(), 2);

        // Its registration as the stand-in recorded it.
        const QJsonObject seen = sim.received().value("clients").toArray().last().toObject();
        QCOMPARE(seen.value("name").toString(), QStringLiteral("node check"));
        const QJsonArray rows = seen.value("definitions").toObject().value("0").toArray();
        // The refused variable takes no place among the definitions: six rows remain, matching the
        // six values in each sample, and the refused name is listed apart.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(2).toObject().value("units").toString(), QStringLiteral("Millibars"));
        QCOMPARE(seen.value("refused").toArray().at(0).toObject().value("name").toString(),
                 QStringLiteral("NO SUCH VARIABLE"));

        sim.command("quit");
        QVERIFY(client.waitForFinished(10000));
        QCOMPARE(client.exitCode(), 0);
        QVERIFY(client.readAllStandardOutput().contains("{\"quit\":true}"));
        QVERIFY(sim.stop());
    }
};

// Needs no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSimStandIn)
#include "tst_simstandin.moc"
