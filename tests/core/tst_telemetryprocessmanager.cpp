// The telemetry launcher: ends a stale copy before starting its own child,
// copies the child's output into the log, stops the child exactly once.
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

class TestTelemetryProcessManager : public QObject
{
    Q_OBJECT

private:
    std::ostringstream m_log;

    QString log() const { return QString::fromStdString(m_log.str()); }

    static bool installFake(const TestAppDir &dir)
    {
        return installFakeIn(dir.path());
    }

    static bool installFakeIn(const QString &folder)
    {
        const QString target = folder + "/" + TelemetryProcessManager::executableName();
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
        QTRY_COMPARE_WITH_TIMEOUT(running(), QList<qint64>{stale.processId()}, 5000);

        auto &manager = TelemetryProcessManager::instance();
        QVERIFY(manager.start());
        QVERIFY(stale.waitForFinished(5000));
        QVERIFY(log().contains("[进程] 检测到旧进程，已自动关闭 KeltoTelemetryProcess"));
        QVERIFY(log().contains("启动成功！KeltoTelemetryProcess 正在运行"));
        const qint64 child = manager.childProcessId();
        QVERIFY(child > 0);
        QCOMPARE(running(), QList<qint64>{child});

        // The child's output streams reach the log as they arrive.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("子进程错误: telemetry warning"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("子进程输出: telemetry ready"), 5000);

        manager.stop();
        QVERIFY(log().contains("主程序退出，关闭子进程"));
        QVERIFY(::kill(static_cast<pid_t>(child), 0) != 0);
        QCOMPARE(manager.childProcessId(), qint64(0));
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
        QVERIFY(stale.waitForFinished(5000));
        QCOMPARE(kelto::platform::findProcessesByExecutable(foreignPath), foreignAlive);
        manager.stop();
        QCOMPARE(kelto::platform::findProcessesByExecutable(foreignPath), foreignAlive);
        endById(foreign);
    }

    void noStaleCopyIsLogged()
    {
        TestAppDir dir;
        QVERIFY(installFake(dir));
        auto &manager = TelemetryProcessManager::instance();
        QVERIFY(manager.start());
        QVERIFY(log().contains("[进程] 未检测到旧的 KeltoTelemetryProcess，无需关闭"));
        manager.stop();
    }
};

QTEST_GUILESS_MAIN(TestTelemetryProcessManager)
#include "tst_telemetryprocessmanager.moc"
