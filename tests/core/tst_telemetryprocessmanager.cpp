// The telemetry launcher: ends a stale copy before starting its own child,
// copies the child's output into the log, stops the child exactly once,
// starts a child that ended on its own again after a growing pause.
#include "core/TelemetryProcessManager.h"
#include "platform/ProcessControl.h"
#include "tests/support/TestAppDir.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <sstream>

using kelto::test::TestAppDir;

// The manager is a process-wide singleton, while each test that starts it uses a temporary
// application folder of its own. Such a test therefore ends with stop(), so that no child or
// pending restart reaches into the next test.
class TestTelemetryProcessManager : public QObject
{
    Q_OBJECT

private:
    // Receives what is written through the default logger. Tests empty it midway when they want to
    // judge only the messages that follow.
    std::ostringstream m_log;

    QString log() const { return QString::fromStdString(m_log.str()); }

    static bool installFake(const TestAppDir &dir)
    {
        return installFakeIn(dir.path());
    }

    static bool installFakeIn(const QString &folder)
    {
        const QString target = folder + "/" + TelemetryProcessManager::executableName();
        // QFile::copy() does not overwrite, so a folder can take the fake only once. The execute
        // permission is set explicitly so that the copy can be started.
        return QFile::copy(QStringLiteral(KELTO_FAKE_TELEMETRY), target)
               && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // This installation's copies (other test runs may have their own).
    static QList<qint64> running()
    {
        return kelto::platform::findProcessesByExecutable(TelemetryProcessManager::executablePath());
    }

    static void endById(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

private slots:
    void initTestCase()
    {
        // The final argument makes the sink flush after each message, so log() sees a line as soon
        // as it is written.
        auto logger = std::make_shared<spdlog::logger>(
            "test", std::make_shared<spdlog::sinks::ostream_sink_mt>(m_log, true));
        spdlog::set_default_logger(logger);
        TelemetryProcessManager::setStaleWaitForTesting(2000);
    }

    void init() { m_log.str({}); }

    void missingExecutableFails()
    {
        TestAppDir dir;
        QVERIFY(!TelemetryProcessManager::instance().start());
        QVERIFY(log().contains("KeltoTelemetryProcess 文件不存在，无法启动"));
        QCOMPARE(TelemetryProcessManager::instance().childProcessId(), qint64(0));
    }

    void staleCopyEndedThenOneChildRuns()
    {
        TestAppDir dir;
        QVERIFY(installFake(dir));
        QProcess stale;
        stale.start(dir.filePath(TelemetryProcessManager::executableName()), QStringList());
        QVERIFY(stale.waitForStarted(5000));
        // start() can end a stale copy only if the process search lists it. Waiting for that here
        // makes sure the branch under test is the one taken.
        QTRY_COMPARE_WITH_TIMEOUT(running(), QList<qint64>{stale.processId()}, 5000);

        auto &manager = TelemetryProcessManager::instance();
        QVERIFY(manager.start());
        QVERIFY(stale.waitForFinished(5000));
        QVERIFY(log().contains("[进程] 检测到旧进程，已自动关闭 KeltoTelemetryProcess"));
        QVERIFY(log().contains("启动成功！KeltoTelemetryProcess 正在运行"));
        const qint64 child = manager.childProcessId();
        QVERIFY(child > 0);
        // Exactly one process may be left: the stale copy is gone and no second child was started.
        QCOMPARE(running(), QList<qint64>{child});

        // The child's output streams reach the log as they arrive.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("子进程错误: telemetry warning"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("子进程输出: telemetry ready"), 5000);

        manager.stop();
        QVERIFY(log().contains("主程序退出，关闭子进程"));
        // Signal 0 delivers nothing and only asks whether the process id exists. A child that had
        // ended but was not yet waited for would still exist, so stop() must have collected it by
        // now.
        QVERIFY(::kill(static_cast<pid_t>(child), 0) != 0);
        QCOMPARE(manager.childProcessId(), qint64(0));
        // With the log emptied, the second stop() is shown to do and say nothing when there is no
        // child.
        m_log.str({});
        manager.stop();
        QVERIFY(log().isEmpty());
    }

    // Another installation's telemetry (same user, same file name) is not
    // a stale copy of ours.
    void otherInstallationKeepsItsCopy()
    {
        QTemporaryDir otherInstallation;
        QVERIFY(installFakeIn(otherInstallation.path()));
        const QString foreignPath = otherInstallation.filePath(TelemetryProcessManager::executableName());
        QProcess foreign;
        foreign.start(foreignPath, QStringList());
        QVERIFY(foreign.waitForStarted(5000));
        const QList<qint64> foreignAlive{foreign.processId()};

        TestAppDir dir;
        QVERIFY(installFake(dir));
        QProcess stale;
        stale.start(dir.filePath(TelemetryProcessManager::executableName()), QStringList());
        QVERIFY(stale.waitForStarted(5000));

        auto &manager = TelemetryProcessManager::instance();
        QVERIFY(manager.start());
        // Shows that start() did end a copy, so the foreign one did not survive merely because
        // nothing was ended.
        QVERIFY(stale.waitForFinished(5000));
        QCOMPARE(kelto::platform::findProcessesByExecutable(foreignPath), foreignAlive);
        manager.stop();
        QCOMPARE(kelto::platform::findProcessesByExecutable(foreignPath), foreignAlive);
        // The manager leaves this process alone, so the test ends it before its temporary folder
        // is removed.
        endById(foreign);
    }

    void restartBackoff_data()
    {
        QTest::addColumn<QList<qint64>>("uptimes"); // how long each child ran before it ended
        QTest::addColumn<QList<int>>("delays");
        // The pause starts at 1000 ms and doubles; 5000 ms of uptime still counts as a quick end.
        QTest::newRow("quick ends double the pause")
            << QList<qint64>{0, 10, 500, 999, 5000} << QList<int>{1000, 2000, 4000, 8000, 16000};
        // After 16000 the next doubling would give 32000, so the cap of 30000 applies from the
        // sixth end on.
        QTest::newRow("capped at 30 s")
            << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0} << QList<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
        // An uptime of 60000 ms brings the pause back to 1000, 59999 falls just short and doubles
        // it to 2000, and 120000 resets it again.
        QTest::newRow("a minute of uptime starts over")
            << QList<qint64>{0, 0, 0, 60000, 59999, 120000}
            << QList<int>{1000, 2000, 4000, 1000, 2000, 1000};
    }

    void restartBackoff()
    {
        QFETCH(QList<qint64>, uptimes);
        QFETCH(QList<int>, delays);
        // The object carries the pause from call to call, so each row needs a new one.
        kelto::core::RestartBackoff backoff;
        QList<int> got;
        for (qint64 uptime : uptimes)
            got << backoff.nextDelayMs(uptime);
        QCOMPARE(got, delays);
    }

    // A child that dies (killed, or exiting on its own) is started again; the
    // end that stop() asks for is not, nor is a restart still pending then.
    void childThatEndsIsStartedAgain()
    {
        TestAppDir dir;
        QVERIFY(installFake(dir));
        auto &manager = TelemetryProcessManager::instance();
        QVERIFY(manager.start());
        const qint64 first = manager.childProcessId();
        QVERIFY(first > 0);

        QVERIFY(::kill(static_cast<pid_t>(first), SIGKILL) == 0);
        // The id must be above 0, so that the pause without a child does not pass, and must differ
        // from the first, because the manager may not have noticed the kill yet.
        QTRY_VERIFY_WITH_TIMEOUT(manager.childProcessId() > 0 && manager.childProcessId() != first, 10000);
        QVERIFY(log().contains("KeltoTelemetryProcess 异常结束：信号 9"));
        QCOMPARE(running(), QList<qint64>{manager.childProcessId()});

        // The next child exits by itself with a code, and so does the one after.
        qputenv("KELTO_FAKE_TELEMETRY_EXIT_CODE", "3");
        // This child started before the variable was set, so it has to be killed; the ones started
        // afterwards inherit the variable and exit with 3.
        QVERIFY(::kill(static_cast<pid_t>(manager.childProcessId()), SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(log().count("KeltoTelemetryProcess 意外退出：退出码 3") >= 2, 20000);
        // Unset before the next restart, so that the following child stays up.
        qunsetenv("KELTO_FAKE_TELEMETRY_EXIT_CODE");
        QVERIFY(log().contains("将在 1000 ms 后重新启动"));
        QVERIFY(log().contains("将在 2000 ms 后重新启动"));
        QVERIFY(log().contains("将在 4000 ms 后重新启动"));
        // Four ends have happened within a minute of uptime each: 1000, 2000, 4000 and then 8000
        // ms of pause. The long limit covers that last one.
        QTRY_VERIFY_WITH_TIMEOUT(manager.childProcessId() > 0 && !running().isEmpty(), 30000);

        const qint64 last = manager.childProcessId();
        m_log.str({});
        manager.stop();
        QVERIFY(::kill(static_cast<pid_t>(last), 0) != 0);
        QVERIFY(!manager.restartPending());
        QCOMPARE(manager.childProcessId(), qint64(0));
        QVERIFY(!log().contains("重新启动"));

        // stop() while a restart waits cancels it.
        QVERIFY(manager.start());
        QVERIFY(::kill(static_cast<pid_t>(manager.childProcessId()), SIGKILL) == 0);
        // Waits until the manager has seen the end and is in its pause, the only moment at which
        // stop() has a restart to cancel.
        QTRY_VERIFY_WITH_TIMEOUT(manager.restartPending(), 10000);
        manager.stop();
        QVERIFY(!manager.restartPending());
        QCOMPARE(manager.childProcessId(), qint64(0));
    }

    void noStaleCopyIsLogged()
    {
        TestAppDir dir;
        QVERIFY(installFake(dir));
        auto &manager = TelemetryProcessManager::instance();
        // The folder is new, so no process can be running from it, and start() takes the branch
        // opposite to the stale-copy test.
        QVERIFY(manager.start());
        QVERIFY(log().contains("[进程] 未检测到旧的 KeltoTelemetryProcess，无需关闭"));
        manager.stop();
    }
};

QTEST_GUILESS_MAIN(TestTelemetryProcessManager)
#include "tst_telemetryprocessmanager.moc"
