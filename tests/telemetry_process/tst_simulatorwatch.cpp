// The simulator watch: a process is found by the base name of its argv[0]
// (a Windows path under Wine) or of its executable, in any letter case; the
// client exists exactly while such a process runs; the periodic look runs
// off the main thread, and letting a client go never holds the main thread.
#include "tests/telemetry_process/TelemetryTestKit.h"
#include "platform/ProcessControl.h"
#include "tests/support/TestAppDir.h"
#include "telemetry_process/MSFSClient.h"
#include "telemetry_process/TelemetryManager.h"
#include "telemetry_process/TelemetryProcess.h"

#include "tests/support/MessageLog.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using kelto::platform::findProcessesByProgramName;

namespace {
// A harmless program, started by pid and ended by pid.
struct Sleeper
{
    QProcess process;
    ~Sleeper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// Unique to this test run, longer than the 15 characters the kernel keeps.
QString uniqueName(const QString &stem)
{
    return QStringLiteral("%1-%2.exe").arg(stem).arg(QCoreApplication::applicationPid());
}
// The exec happens after the start: a test waits until the process shows it.
QString firstArgument(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll().split('\0').value(0));
}
} // namespace

class TestSimulatorWatch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_bin;

    // Starts sleep with argv[0] set to `argv0`, from a copy named `exeName`
    // (empty: the system's own sleep).
    bool startSleeper(Sleeper &sleeper, const QString &argv0, const QString &exeName)
    {
        QString program = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        if (!exeName.isEmpty()) {
            const QString copy = m_bin.filePath(exeName);
            if (!QFile::exists(copy) && !QFile::copy(program, copy))
                return false;
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
            program = copy;
        }
        // bash's exec -a replaces argv[0]; the pid stays the one started here.
        sleeper.process.start(QStringLiteral("bash"),
                              {"-c", "exec -a \"$0\" \"$1\" 300", argv0, program});
        return sleeper.process.waitForStarted(10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        registerTelemetryMetaTypes();
    }

    void findsProgram_data()
    {
        QTest::addColumn<QString>("argv0");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("watched");
        QTest::addColumn<bool>("found");
        const QString name = uniqueName("FlightSimulatorTest");
        QTest::newRow("argv[0] a Windows path") << R"(C:\Games\)" + name << QString() << name << true;
        QTest::newRow("argv[0] with both separators") << R"(Z:/games\sim/)" + name << QString() << name << true;
        QTest::newRow("argv[0] a bare name") << name << QString() << name << true;
        QTest::newRow("argv[0] in other letter case")
            << "/games/" + name.toLower().replace(".exe", ".EXE") << QString() << name << true;
        QTest::newRow("executable only") << "something-else" << name << name << true;
        QTest::newRow("executable in other case") << "something-else" << name << name.toUpper() << true;
        QTest::newRow("a longer name is another program")
            << "/games/X" + name << QString() << name << false;
        QTest::newRow("the kernel's short name is not used")
            << "/games/" + name << QString() << name.left(15) << false;
    }

    void findsProgram()
    {
        QFETCH(QString, argv0);
        QFETCH(QString, exeName);
        QFETCH(QString, watched);
        QFETCH(bool, found);
        Sleeper sleeper;
        QVERIFY(startSleeper(sleeper, argv0, exeName));
        const qint64 pid = sleeper.process.processId();
        QTRY_COMPARE_WITH_TIMEOUT(firstArgument(pid), argv0, 10000);
        bool ok = false;
        QCOMPARE(findProcessesByProgramName(watched, &ok).contains(pid), found);
        QVERIFY(ok);
    }

    // The watch reads a process when it first shows and while it is young
    // (bash below becomes the program just after its start, as Wine does),
    // then only at its full pass; a match is read on every look.
    void watchFindsProcessesThatBecomeTheProgram()
    {
        using kelto::platform::ProgramWatch;
        const QString name = uniqueName("FlightSimulatorWatched");
        ProgramWatch watch(name);
        bool ok = false;
        watch.scan(&ok);
        QVERIFY(ok);

        Sleeper young;
        QVERIFY(startSleeper(young, "/games/" + name, QString()));
        const qint64 youngPid = young.process.processId();
        watch.scan(); // most likely still bash
        QTRY_COMPARE_WITH_TIMEOUT(firstArgument(youngPid), "/games/" + name, 10000);
        QVERIFY(watch.scan().contains(youngPid));

        // Something else for longer than it is young, then the program, in
        // place: found by the full pass at the latest.
        Sleeper late;
        late.process.start(QStringLiteral("bash"), {"-c", "read line; exec -a \"$0\" sleep 300", name});
        QVERIFY(late.process.waitForStarted(10000));
        const qint64 latePid = late.process.processId();
        for (int i = 0; i <= ProgramWatch::kYoungScans; ++i)
            QVERIFY(!watch.scan().contains(latePid));
        late.process.write("\n");
        QTRY_COMPARE_WITH_TIMEOUT(firstArgument(latePid), name, 10000);
        bool found = false;
        for (int i = 0; i < ProgramWatch::kFullPassScans && !found; ++i)
            found = watch.scan().contains(latePid);
        QVERIFY2(found, "a process that became the program was never read again");

        young.process.kill();
        QVERIFY(young.process.waitForFinished(10000));
        const QList<qint64> left = watch.scan();
        QVERIFY(!left.contains(youngPid));
        QVERIFY(left.contains(latePid));
    }

    void clientExistsWhileTheProgramRuns()
    {
        const kelto::test::TestAppDir dir; // SimConnect.cfg absent: the default address, where no one listens
        const QString name = uniqueName("FlightSimulatorWatch");
        TelemetryManager watch(nullptr, name);
        watch.checkSimulatorProcess();
        QVERIFY(!watch.client());

        Sleeper simulator;
        QVERIFY(startSleeper(simulator, "/games/" + name, QString()));
        const qint64 pid = simulator.process.processId();
        QTRY_COMPARE_WITH_TIMEOUT(firstArgument(pid), "/games/" + name, 10000);
        watch.checkSimulatorProcess();
        MSFSClient *client = watch.client();
        QVERIFY(client);
        QVERIFY(client->isRunning());
        watch.checkSimulatorProcess(); // no change: the same client
        QCOMPARE(watch.client(), client);

        simulator.process.kill();
        QVERIFY(simulator.process.waitForFinished(10000));
        watch.checkSimulatorProcess();
        QVERIFY(!watch.client());
        QVERIFY(!watch.isConnected());
        watch.checkSimulatorProcess();
        QVERIFY(!watch.client());
    }

    // A scan that takes its time (held here) runs in a thread of its own:
    // the main thread goes on handing samples on meanwhile, and the result
    // is applied in the main thread once the scan ends.
    void periodicScanNeverHoldsTheSamples()
    {
        const kelto::test::TestAppDir dir;
        QSemaphore release;
        std::atomic<QThread *> scanThread{nullptr};
        std::atomic_bool holding{false};
        auto scan = [&](const QString &) {
            scanThread = QThread::currentThread();
            holding = true;
            release.tryAcquire(1, 30000);
            holding = false;
            return TelemetryManager::ScanResult{true, true, 0};
        };
        TelemetryManager watch(nullptr, QStringLiteral("unused"), scan);
        QList<double> delivered;
        connect(&watch, &TelemetryManager::signalTelemetryDataUpdated, this,
                [&](const MSFSTelemetryData &data) { delivered << data.planeLatitude; });
        QTRY_VERIFY_WITH_TIMEOUT(holding.load(), 10000);
        QVERIFY(scanThread.load() != QThread::currentThread());

        MSFSTelemetryData sample;
        sample.planeLatitude = 0.5;
        QMetaObject::invokeMethod(&watch, "slotOnMSFSDataReceived", Qt::QueuedConnection,
                                  Q_ARG(MSFSTelemetryData, sample));
        QTRY_COMPARE_WITH_TIMEOUT(delivered, QList<double>{0.5}, 10000);
        QVERIFY(holding.load()); // the scan still runs
        QVERIFY(!watch.client());

        release.release(1000); // every later scan returns at once
        QTRY_VERIFY_WITH_TIMEOUT(watch.client(), 10000);
        QCOMPARE(watch.client()->thread(), QThread::currentThread());
        watch.destroyClient();
    }

    // A simulator that takes the connection but never answers the Open
    // request keeps the client waiting (seconds, by the connection layer's
    // bound); letting that client go must not wait it out.
    void clientWaitingInOpenIsLetGoAtOnce()
    {
        const kelto::test::TestAppDir dir;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        kelto::test::writeFile(dir.filePath("SimConnect.cfg"),
                               "[SimConnect]\nProtocol=IPv4\nAddress=127.0.0.1\nPort="
                                   + QByteArray::number(silent.serverPort()) + "\n");
        std::atomic_bool running{true};
        TelemetryManager watch(nullptr, QStringLiteral("unused"), [&](const QString &) {
            return TelemetryManager::ScanResult{running.load(), true, 0};
        });
        const kelto::test::MessageLog log;
        watch.checkSimulatorProcess();
        QVERIFY(watch.client());
        // The Open request has arrived: the client now waits for the answer.
        QVERIFY(silent.waitForNewConnection(10000));
        QTcpSocket *peer = silent.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() > 0, 10000);

        running = false;
        watch.checkSimulatorProcess();
        QVERIFY(!watch.client());
        QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, 10000);
        // The client gave up because it was asked to, not because the wait
        // ran out, and its thread had ended when the watch let it go.
        QVERIFY2(!log.contains("did not answer the Open request"), qPrintable(log.all().join('\n')));
        QVERIFY(!log.contains("has not ended yet"));
    }
};

QTEST_GUILESS_MAIN(TestSimulatorWatch)
#include "tst_simulatorwatch.moc"
