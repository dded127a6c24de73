// The hub with the real telemetry process, the real telemetry plug-ins and
// the system's own hidapi (no fake HID library, no device plugged), run from
// a copy of the application folder with the stand-in simulator: the
// telemetry process stays alive for a minute while samples reach the phone
// dashboard, and once killed it is started again within the back-off and the
// samples flow again.
#include "tests/tools/SimStandIn.h"
#include "tests/telemetry_process/HubTestKit.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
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
constexpr int kWatchMs = 60000; // how long the process must stay alive
// The first pause before a restart is 1 s; the start itself takes a moment more.
constexpr int kRestartBoundMs = 20000;

// Copies the application folder as built (real plug-ins, no test libraries
// in it), with the hub replaced by the test build of the same program.
bool copyApplication(const QString &from, const QString &to, const QString &hub)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
        QFile::setPermissions(target, QFileInfo(source).permissions());
    }
    const QString program = QDir(to).filePath(QStringLiteral(KELTO_MAIN_PROGRAM_NAME));
    QFile::remove(program);
    return QFile::copy(hub, program)
           && QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct DashboardMessages
{
    QWebSocket socket;
    int count = 0;

    DashboardMessages()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            if (QJsonDocument::fromJson(text.toUtf8()).object().value("type").toString() == "telemetry")
                ++count;
        });
    }

    bool connectWithin(int ms) { return kelto::test::connectDashboard(socket, ms); }

    bool moreWithin(int more, int ms)
    {
        const int target = count + more;
        return QTest::qWaitFor([&] { return count >= target; }, ms);
    }
};
} // namespace

class TestRealTelemetryProcess : public QObject
{
    Q_OBJECT

private:
    kelto::test::StandInServer m_services;

private slots:
    void initTestCase()
    {
        QVERIFY(m_services.listen());
        // What the test is about: the library the product ships with.
        QVERIFY(qEnvironmentVariable("LD_PRELOAD").isEmpty());
    }

    void staysAliveAndComesBackAfterAKill()
    {
        TestAppDir dir;
        QVERIFY(copyApplication(kelto::test::buildAppDir(), dir.path(), QStringLiteral(KELTO_PROGRAM_UNDER_TEST)));
        QVERIFY(QFile::exists(dir.filePath("telemetryPlugins/QuilletTelemetryPlugin.so")));
        const QString log = dir.filePath("log/KELTOLUMRA.log");
        auto logText = [&] { return QString::fromUtf8(kelto::test::readAll(log)); };

        const QString flight = dir.filePath("flight.csv");
        kelto::test::writeFile(flight, "CAMERA STATE,AIRSPEED INDICATED,SIM ON GROUND,GEAR IS ON GROUND,AIRSPEED TRUE\n"
                                       "2,120,0,0,125\n2,121,0,0,126\n2,60,1,1,62\n");
        SimStandIn simulator;
        QVERIFY2(simulator.start(0, {"--replay", flight}), qPrintable(simulator.errorString()));
        QVERIFY(simulator.writeConfig(dir.path()));

        QProcess hub;
        const kelto::test::EndHubOnExit endAll{dir.path(), &hub};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KELTO_TEST_SERVICE_URL", m_services.baseUrl());
        environment.remove("LD_PRELOAD");
        hub.setProcessEnvironment(environment);
        hub.setWorkingDirectory(dir.path());
        hub.start(dir.filePath(QStringLiteral(KELTO_MAIN_PROGRAM_NAME)), QStringList());
        QVERIFY(hub.waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(telemetryIn(dir.path()).size(), 1, kBoundMs);
        const qint64 first = telemetryIn(dir.path()).first();
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains("加载插件成功：StrovelTelemetryPlugin"), kBoundMs);

        DashboardMessages messages;
        QVERIFY(messages.connectWithin(kBoundMs));
        QVERIFY(messages.moreWithin(5, kBoundMs));

        // A minute of samples through the real plug-ins and library: the
        // same process throughout, and samples all along.
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < kWatchMs) {
            QVERIFY2(messages.moreWithin(5, 10000), "samples stopped reaching the dashboard");
            QVERIFY2(telemetryIn(dir.path()) == QList<qint64>{first}, qPrintable(logText().right(4000)));
            QVERIFY(hub.state() == QProcess::Running);
        }
        QVERIFY2(!logText().contains("KeltoTelemetryProcess 异常结束"), qPrintable(logText().right(4000)));
        QVERIFY(!logText().contains("KeltoTelemetryProcess 意外退出"));

        QElapsedTimer sinceKill;
        sinceKill.start();
        QVERIFY(::kill(static_cast<pid_t>(first), SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains("KeltoTelemetryProcess 异常结束：信号 9"), kRestartBoundMs);
        QVERIFY(logText().contains("将在 1000 ms 后重新启动"));
        QTRY_VERIFY_WITH_TIMEOUT(telemetryIn(dir.path()).size() == 1 && telemetryIn(dir.path()).first() != first,
                                 kRestartBoundMs);
        const qint64 restartedAfter = sinceKill.elapsed();
        // The dashboard finds the new process's pipe by itself (every 3 s).
        QVERIFY(messages.moreWithin(5, kBoundMs));
        QCOMPARE(telemetryIn(dir.path()).size(), 1);
        // For the record, not a limit.
        qInfo("new telemetry process after %lld ms, samples again after %lld ms", restartedAfter,
              sinceKill.elapsed());
    }
};

QTEST_GUILESS_MAIN(TestRealTelemetryProcess)
#include "tst_realtelemetryprocess.moc"
