// The pipes of the telemetry process: the frame bytes, the plug-ins before
// the frame, a slow reader, the newest client, the reload commands, and the
// pipe names left behind by a dead process or held by a live one.
#include "tests/telemetry_process/TelemetryTestKit.h"
#include "platform/LocalPipe.h"
#include "telemetry_process/protocol/TelemetryDataDefinition.h"
#include "telemetry_process/protocol/TelemetryFrame.h"
#include "telemetry_process/protocol/TelemetryPipes.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "telemetry_process/PluginManager.h"
#include "telemetry_process/TelemetryManager.h"
#include "telemetry_process/TelemetryProcess.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kelto::test;
using kelto::platform::localPipeAddress;

namespace {
const QString kFlightData = QString::fromLatin1(kelto::telemetry::kFlightDataPipeName);
const QString kReload = QString::fromLatin1(kelto::telemetry::kReloadPipeName);
constexpr int kFrame = kelto::telemetry::kFrameBytes;
constexpr int kBoundMs = 10000;

double firstValue(const QByteArray &frame)
{
    return qFromBigEndian<double>(frame.constData() + 8);
}

// Reads exactly `bytes` bytes, or what arrived within the bound. The writing
// end lives in this thread too: its writes go out from the event loop.
QByteArray readExactly(QLocalSocket &socket, qint64 bytes)
{
    QTest::qWaitFor([&] { return socket.bytesAvailable() >= bytes; }, kBoundMs);
    return socket.read(bytes);
}
} // namespace

class TestTelemetryPipes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<TelemetryProcess> m_process;

    TelemetryProcess &startProcess()
    {
        m_process = std::make_unique<TelemetryProcess>(noSimulatorProgram());
        m_process->start();
        return *m_process;
    }

    void emitSample(double first)
    {
        emit m_process->telemetryManager()->signalTelemetryDataUpdated(sample(first));
    }

    // A reader of the flight-data pipe, once the process has taken it as its client.
    bool connectReader(QLocalSocket &reader)
    {
        QLocalSocket *before = m_process->flightDataClient();
        reader.connectToServer(localPipeAddress(kFlightData));
        if (!reader.waitForConnected(kBoundMs))
            return false;
        return QTest::qWaitFor([&] {
            return m_process->flightDataClient() && m_process->flightDataClient() != before;
        }, kBoundMs);
    }

private slots:
    void initTestCase()
    {
        registerTelemetryMetaTypes();
    }

    void init()
    {
        m_dir = std::make_unique<TestAppDir>();
        QVERIFY(installTelemetryPlugins(m_dir->path()));
        m_recorder = std::make_unique<EventRecorder>();
    }

    void cleanup()
    {
        m_process.reset();
        PluginManager::instance()->forgetPluginsForTesting();
        m_recorder.reset();
        m_dir.reset();
    }

    void frameBytes()
    {
        MSFSTelemetryData data = sample(1.0);
        data.gpsWpNextId = QStringLiteral("KSEA"); // never sent
        const QByteArray frame = kelto::telemetry::encodeFrame(data);
        QCOMPARE(frame.size(), 392);
        QCOMPARE(frame.left(16).toHex(), QByteArray("545a5148" "80010000" "3ff0000000000000"));
        QByteArray expected = frame.left(8);
        for (int i = 0; i < 48; ++i) {
            const double value = 1.0 + i * 0.25;
            quint64 bits;
            std::memcpy(&bits, &value, 8);
            char bytes[8];
            qToBigEndian(bits, bytes);
            expected.append(bytes, 8);
        }
        QCOMPARE(frame.toHex(), expected.toHex());
    }

    // The dashboard finds a number by the table's names and the frame carries
    // the record's members in the table's order: both hold only while every
    // row names the member at its own place.
    void tableRowsNameTheRecordMembers()
    {
        using kelto::telemetry::kTelemetryVariables;
        int rows = 0;
#define KELTO_ROW_OF(member)                                                                    \
    QCOMPARE(kelto::telemetry::fieldIndex(#member), int(offsetof(MSFSTelemetryValues, member) / 8)); \
    ++rows;
        KELTO_ROW_OF(planeLatitude) KELTO_ROW_OF(planeLongitude) KELTO_ROW_OF(planeAltitude)
        KELTO_ROW_OF(planePitchDegrees) KELTO_ROW_OF(planeBankDegrees) KELTO_ROW_OF(planeHeadingDegreesTrue)
        KELTO_ROW_OF(indicatedAirspeed) KELTO_ROW_OF(gearTotalPctExtended) KELTO_ROW_OF(airspeedTrue)
        KELTO_ROW_OF(simOnGround) KELTO_ROW_OF(gearIsOnGround) KELTO_ROW_OF(planeTouchdownNormalVelocity)
        KELTO_ROW_OF(incidenceAlpha) KELTO_ROW_OF(stallAlpha) KELTO_ROW_OF(stallWarning)
        KELTO_ROW_OF(elevatorTrimPosition) KELTO_ROW_OF(elevatorTrimIndicator) KELTO_ROW_OF(elevatorTrimPct)
        KELTO_ROW_OF(elevatorTrimPctEx1) KELTO_ROW_OF(autopilotMaster) KELTO_ROW_OF(airspeedBarberPole)
        KELTO_ROW_OF(cameraState) KELTO_ROW_OF(verticalSpeed) KELTO_ROW_OF(fuelSelectedQuantityPercent)
        KELTO_ROW_OF(machMaxOperate) KELTO_ROW_OF(ambientTemperature) KELTO_ROW_OF(indicatedAltitude)
        KELTO_ROW_OF(kohlsmanSettingMB) KELTO_ROW_OF(autopilotAirspeedHoldVar) KELTO_ROW_OF(autopilotAltitudeLockVar)
        KELTO_ROW_OF(airspeedMach) KELTO_ROW_OF(autopilotFlightDirectorActive) KELTO_ROW_OF(groundVelocity)
        KELTO_ROW_OF(ambientWindDirection) KELTO_ROW_OF(ambientWindVelocity)
        KELTO_ROW_OF(autopilotFlightDirectorBankEx1) KELTO_ROW_OF(autopilotFlightDirectorPitchEx1)
        KELTO_ROW_OF(planeHeadingDegreesMagnetic) KELTO_ROW_OF(gpsGroundTrueTrack) KELTO_ROW_OF(autopilotHeadingLockDir)
        KELTO_ROW_OF(turnCoordinatorBall) KELTO_ROW_OF(gpsWpEta) KELTO_ROW_OF(gpsWpDistance) KELTO_ROW_OF(gpsWpEte)
        KELTO_ROW_OF(zuluTime) KELTO_ROW_OF(absoluteTime) KELTO_ROW_OF(simulationRate) KELTO_ROW_OF(simulationTime)
#undef KELTO_ROW_OF
        QCOMPARE(rows, MSFSTelemetryValues::kCount);
        // A dashboard key is the member's own name, as the pages read it.
        for (const auto &row : kTelemetryVariables) {
            if (row.dashboardKey)
                QCOMPARE(QByteArray(row.dashboardKey), QByteArray(row.field));
        }
    }

    void pluginsTakeEachSampleBeforeItsFrame()
    {
        TelemetryProcess &process = startProcess();
        m_recorder->take();

        // No client yet: the plug-ins still get the sample, nothing is kept for later.
        emitSample(3.0);
        QCOMPARE(m_recorder->take(), QStringList({"OrvanTelemetryPlugin data 3",
                                                  "QuilletTelemetryPlugin data 3",
                                                  "StrovelTelemetryPlugin data 3"}));
        QLocalSocket reader;
        QVERIFY(connectReader(reader));
        QLocalSocket *client = process.flightDataClient();
        QList<qint64> pendingAtPlugin;
        m_recorder->onData = [&](const QString &) { pendingAtPlugin << client->bytesToWrite(); };
        const qint64 before = client->bytesToWrite();

        emitSample(7.0);
        QCOMPARE(m_recorder->take(), QStringList({"OrvanTelemetryPlugin data 7",
                                                  "QuilletTelemetryPlugin data 7",
                                                  "StrovelTelemetryPlugin data 7"}));
        QCOMPARE(pendingAtPlugin, QList<qint64>({before, before, before}));
        QCOMPARE(client->bytesToWrite(), before + kFrame);

        const QByteArray frame = readExactly(reader, kFrame);
        QCOMPARE(frame.size(), kFrame);
        QCOMPARE(firstValue(frame), 7.0);
        emitSample(8.0); // the next frame is the next sample's: the first one was never kept
        QCOMPARE(firstValue(readExactly(reader, kFrame)), 8.0);
    }

    void slowReaderLosesWholeFramesOnly()
    {
        TelemetryProcess &process = startProcess();
        QLocalSocket reader;
        QVERIFY(connectReader(reader));
        // No event loop runs while they are written, so all of them wait in
        // the client's buffer: the limit decides which go.
        for (int i = 0; i < 400; ++i)
            emitSample(i);
        const qint64 accepted = TelemetryProcess::kMaxPendingBytes / kFrame + 1; // up to 131072 pending
        QCOMPARE(process.flightDataClient()->bytesToWrite(), accepted * kFrame);

        const QByteArray all = readExactly(reader, accepted * kFrame);
        QCOMPARE(all.size(), accepted * kFrame);
        for (int i = 0; i < accepted; ++i) {
            const QByteArray frame = all.mid(i * kFrame, kFrame);
            QCOMPARE(frame.left(4), QByteArray("TZQH"));
            QCOMPARE(firstValue(frame), double(i));
        }
        // Once the backlog is gone, frames flow again, and nothing skipped was kept.
        QTRY_COMPARE_WITH_TIMEOUT(process.flightDataClient()->bytesToWrite(), qint64(0), kBoundMs);
        emitSample(1000);
        QCOMPARE(firstValue(readExactly(reader, kFrame)), 1000.0);
    }

    void newestClientWins()
    {
        startProcess();
        QLocalSocket first;
        QVERIFY(connectReader(first));
        emitSample(1);
        QCOMPARE(firstValue(readExactly(first, kFrame)), 1.0);

        const MessageLog log;
        QLocalSocket second;
        QVERIFY(connectReader(second));
        // The old client's handlers run while it is let go: nothing is then
        // called on the cleared current client.
        QVERIFY(!log.contains("Unexpected null receiver"));
        QTRY_COMPARE_WITH_TIMEOUT(first.state(), QLocalSocket::UnconnectedState, kBoundMs);
        emitSample(2);
        QCOMPARE(firstValue(readExactly(second, kFrame)), 2.0);
        QCOMPARE(first.bytesAvailable(), qint64(0));

        // A client that goes leaves none behind.
        second.disconnectFromServer();
        QTRY_VERIFY_WITH_TIMEOUT(!m_process->flightDataClient(), kBoundMs);
        emitSample(3); // no one to write to

        QLocalSocket third;
        QVERIFY(connectReader(third));
        m_process->finish(); // as after the event loop
        QVERIFY(!m_process->flightDataClient());
        QTRY_COMPARE_WITH_TIMEOUT(third.state(), QLocalSocket::UnconnectedState, kBoundMs);
        QVERIFY(!log.contains("Unexpected null receiver"));
    }

    void reloadCommands_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("calls");
        const QString stick = QStringLiteral("OrvanTelemetryPlugin reloadFFBConfig");
        const QString yoke = QStringLiteral("StrovelTelemetryPlugin reloadFFBConfig");
        QTest::newRow("stick") << QByteArray("reload_tessik") << QStringList{stick};
        QTest::newRow("yoke") << QByteArray("reload_yoke") << QStringList{yoke};
        QTest::newRow("all, with blanks and a line break")
            << QByteArray("  reload_all\r\n") << QStringList{stick, yoke};
        QTest::newRow("white space only") << QByteArray(" \t\n") << QStringList();
        QTest::newRow("other case") << QByteArray("RELOAD_ALL") << QStringList();
        QTest::newRow("unknown") << QByteArray("reload_wheel") << QStringList();
    }

    void reloadCommands()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, calls);
        startProcess();
        m_recorder->take();
        const MessageLog log;
        QLocalSocket socket;
        socket.connectToServer(localPipeAddress(kReload));
        QVERIFY(socket.waitForConnected(kBoundMs));
        // The connection stays open for a second command.
        for (int round = 0; round < 2; ++round) {
            socket.write(message);
            QCOMPARE(readExactly(socket, 2), QByteArray("ok"));
            QCOMPARE(m_recorder->take(), calls);
        }
        QVERIFY(log.contains("收到外部重载指令:" + QString::fromUtf8(message.trimmed())));
    }

    // A flood of garbage costs one log line and the connection; a sender
    // that means well keeps being served, on its own connection and on one
    // that sent a little unknown input first.
    void reloadFloodIsLoggedOnceAndDropped()
    {
        startProcess();
        const MessageLog log;
        QLocalSocket flood;
        flood.connectToServer(localPipeAddress(kReload));
        QVERIFY(flood.waitForConnected(kBoundMs));
        QByteArray garbage;
        for (int i = 0; i < 100000; ++i)
            garbage.append(char('a' + i % 26)).append(i % 7 == 0 ? "\n" : "");
        flood.write(garbage);
        QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QLocalSocket::UnconnectedState, kBoundMs);
        const QString prefix = QStringLiteral("收到外部重载指令:");
        QCOMPARE(log.all().filter(prefix).size(), 1);
        QCOMPARE(log.all().filter("无有效指令，已断开").size(), 1);
        // Answered only while it was still taken for a sender of commands.
        QVERIFY(flood.readAll().size() <= 2 * (TelemetryProcess::kMaxUnknownBytes / TelemetryProcess::kMaxCommandBytes + 2));

        m_recorder->take();
        QLocalSocket sender;
        sender.connectToServer(localPipeAddress(kReload));
        QVERIFY(sender.waitForConnected(kBoundMs));
        for (const QByteArray &message : {QByteArray("bad\nforged line"), QByteArray("worse"), QByteArray("reload_yoke")}) {
            sender.write(message);
            QCOMPARE(readExactly(sender, 2), QByteArray("ok"));
        }
        QCOMPARE(m_recorder->take(), QStringList{"StrovelTelemetryPlugin reloadFFBConfig"});
        const QStringList lines = log.all().filter(prefix);
        QCOMPARE(lines.size(), 3); // the flood's, the first unknown message's, the command's
        QVERIFY2(lines.at(1).startsWith(prefix + "bad?forged line"), qPrintable(lines.at(1)));
        QVERIFY(!lines.at(1).contains('\n'));
        QCOMPARE(lines.at(2), prefix + "reload_yoke");
    }

    void leftoverNameIsReplacedLiveOneKept()
    {
        // A socket file whose server died: bound, never listened on, left behind.
        const QByteArray stale = QFile::encodeName(localPipeAddress(kFlightData));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.constData(), sizeof(address.sun_path) - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(localPipeAddress(kFlightData)));

        // A live server holds the reload name.
        QLocalServer live;
        QVERIFY(live.listen(localPipeAddress(kReload)));

        const MessageLog log;
        startProcess();
        QVERIFY(log.contains("遥测二进制数据推送服务已启动，管道:" + kFlightData));
        QVERIFY(log.contains("本地命令服务启动失败:"));
        QLocalSocket reader;
        QVERIFY(connectReader(reader));

        while (live.hasPendingConnections())
            delete live.nextPendingConnection(); // the process's probe
        QLocalSocket toLive;
        toLive.connectToServer(localPipeAddress(kReload));
        QVERIFY(toLive.waitForConnected(kBoundMs));
        QVERIFY(live.waitForNewConnection(kBoundMs));
        // Only the owner may connect.
        QCOMPARE(QFile::permissions(localPipeAddress(kFlightData))
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestTelemetryPipes)
#include "tst_telemetrypipes.moc"
