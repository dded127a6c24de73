// The whole road of a sample on the built programs: the hub starts the
// telemetry process, the process finds the stand-in simulator by its process
// name and streams its samples on the flight-data pipe, the hub's phone
// dashboard reads the pipe and sends the samples to a WebSocket client; the
// process finds the simulator again after it quit and came back, and ends
// with the hub.
#include "tests/telemetry_process/plugins/FixtureTelemetryPlugins.h"
#include "tests/tools/SimStandIn.h"
#include "tests/telemetry_process/HubTestKit.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWebSocket>
#include <QtTest>

#include <csignal>

using kelto::test::SimStandIn;
using kelto::test::TestAppDir;
using kelto::test::telemetryIn;

namespace {
constexpr int kBoundMs = 60000;

bool copyExecutable(const QString &from, const QString &to)
{
    return QFile::copy(from, to)
           && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A recorded flight in a camera state the dashboard shows, holding one
// airspeed, to tell two runs apart.
QString writeFlight(const TestAppDir &dir, int airspeed)
{
    const QString path = dir.filePath(QString("flight-%1.csv").arg(airspeed));
    kelto::test::writeFile(path, "CAMERA STATE,AIRSPEED INDICATED\n2," + QByteArray::number(airspeed) + "\n");
    return path;
}

// The dashboard's telemetry messages, as a phone receives them.
struct DashboardMessages
{
    QWebSocket socket;
    QList<double> airspeeds;

    DashboardMessages()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value("type").toString() == "telemetry")
                airspeeds << message.value("indicatedAirspeed").toDouble();
        });
    }

    bool connectWithin(int ms) { return kelto::test::connectDashboard(socket, ms); }

    // True once `count` messages with that airspeed have arrived.
    bool waitFor(int count, double airspeed)
    {
        return QTest::qWaitFor([&] {
            return std::count_if(airspeeds.cbegin(), airspeeds.cend(),
                                 [&](double value) { return qAbs(value - airspeed) < 0.01; })
                   >= count;
        }, kBoundMs);
    }
};
} // namespace

class TestTelemetryEndToEnd : public QObject
{
    Q_OBJECT

private:
    QString m_log;
    kelto::test::StandInServer m_services;

    QString log() { return QString::fromUtf8(kelto::test::readAll(m_log)); }

    QString install(const TestAppDir &dir)
    {
        const QString build = kelto::test::buildAppDir();
        const QString program = dir.filePath(QStringLiteral(KELTO_MAIN_PROGRAM_NAME));
        bool ok = copyExecutable(QStringLiteral(KELTO_PROGRAM_UNDER_TEST), program)
                  && copyExecutable(build + "/handler", dir.filePath("handler"))
                  && copyExecutable(build + "/" + kelto::test::kTelemetryProcessName, dir.filePath(kelto::test::kTelemetryProcessName))
                  && kelto::test::installTelemetryPlugins(dir.path());
        for (const QFileInfo &lib : QDir(build).entryInfoList({"*.so", "*.so.*"}, QDir::Files))
            ok = ok && QFile::copy(lib.absoluteFilePath(), dir.filePath(lib.fileName()));
        m_log = dir.filePath("log/KELTOLUMRA.log");
        return ok ? program : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_services.listen());
    }

    void samplesReachThePipeAcrossASimulatorRestart()
    {
        TestAppDir dir;
        const QString program = install(dir);
        QVERIFY(!program.isEmpty());
        QProcess hub;
        const kelto::test::EndHubOnExit endAll{dir.path(), &hub};
        // Every service the hub would ask is the stand-in on 127.0.0.1.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KELTO_TEST_SERVICE_URL", m_services.baseUrl());
        hub.setProcessEnvironment(environment);
        hub.setWorkingDirectory(dir.path());
        hub.start(program, QStringList());
        QVERIFY(hub.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("启动成功！KeltoTelemetryProcess 正在运行"), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(telemetryIn(dir.path()).size(), 1, kBoundMs);
        const qint64 telemetry = telemetryIn(dir.path()).first();
        // The hub logs what the process writes: its plug-ins were loaded.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("加载插件成功：StrovelTelemetryPlugin"), kBoundMs);

        DashboardMessages frames;
        QVERIFY(frames.connectWithin(kBoundMs));
        std::uint16_t port = 0;
        {
            SimStandIn simulator;
            QVERIFY2(simulator.start(0, {"--replay", writeFlight(dir, 111)}),
                     qPrintable(simulator.errorString()));
            port = simulator.port();
            QVERIFY(simulator.writeConfig(dir.path()));
            QVERIFY(frames.waitFor(5, 111));
            QVERIFY(simulator.stop()); // the quit message, then it ends
        }
        SimStandIn restarted;
        QVERIFY2(restarted.start(port, {"--replay", writeFlight(dir, 222)}),
                 qPrintable(restarted.errorString()));
        QVERIFY(frames.waitFor(5, 222));

        QVERIFY(::kill(static_cast<pid_t>(hub.processId()), SIGTERM) == 0);
        QVERIFY(hub.waitForFinished(kBoundMs));
        QCOMPARE(hub.exitStatus(), QProcess::NormalExit);
        QTRY_VERIFY_WITH_TIMEOUT(!telemetryIn(dir.path()).contains(telemetry), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(frames.socket.state(), QAbstractSocket::UnconnectedState, kBoundMs);
    }
};

QTEST_GUILESS_MAIN(TestTelemetryEndToEnd)
#include "tst_telemetryendtoend.moc"
