// The built program, run from a copy of its files in a fresh application
// directory under the offscreen platform, with every service address on the
// stand-in server: it starts completely, a second start wakes it and ends, a
// restart takes over the wake-up, starts at the same moment make one hub,
// a killed hub leaves nothing that stops the next, and SIGTERM (as at logout)
// runs the shutdown.
#include "tests/fixtures/StandInServer.h"
#include "platform/ProcessControl.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

using kelto::test::StandInServer;
using kelto::test::TestAppDir;

namespace {
const QString kTelemetryName = QStringLiteral("KeltoTelemetryProcess");
const QString kStartedLine = QStringLiteral("[Bootstrap] ========== 全部启动流程初始化完成 ==========");
const QString kListeningLine = QStringLiteral("[MainWidget] IPC本地Socket唤醒服务启动成功");
constexpr int kBoundMs = 60000;
} // namespace

class TestMainProgram : public QObject
{
    Q_OBJECT

private:
    QString m_log;
    StandInServer m_services;

    QString log()
    {
        return QString::fromUtf8(kelto::test::readAll(m_log));
    }

    static bool copyExecutable(const QString &from, const QString &to)
    {
        return QFile::copy(from, to)
               && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Telemetry processes of this user that run the copy in the given folder.
    static QList<qint64> telemetryIn(const QString &folder)
    {
        return kelto::platform::findProcessesByExecutable(folder + "/" + kTelemetryName);
    }

    static void endById(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Ends, by id, the processes a test started and the telemetry children
    // they left in its folder, on every return: a failed check returns early.
    struct EndOnExit
    {
        QString folder;
        QList<QProcess *> processes;
        ~EndOnExit()
        {
            for (QProcess *process : processes)
                endById(*process);
            for (qint64 pid : telemetryIn(folder))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    };

    // Copies what the program needs to run into dir; returns the program.
    QString install(const TestAppDir &dir)
    {
        const QString build = kelto::test::buildAppDir();
        const QString program = dir.filePath(QStringLiteral(KELTO_MAIN_PROGRAM_NAME));
        bool ok = copyExecutable(QStringLiteral(KELTO_PROGRAM_UNDER_TEST), program)
                  && copyExecutable(build + "/handler", dir.filePath("handler"))
                  && copyExecutable(QStringLiteral(KELTO_FAKE_TELEMETRY), dir.filePath(kTelemetryName));
        for (const QFileInfo &lib : QDir(build).entryInfoList({"*.so", "*.so.*"}, QDir::Files))
            ok = ok && QFile::copy(lib.absoluteFilePath(), dir.filePath(lib.fileName()));
        m_log = dir.filePath("log/KELTOLUMRA.log");
        return ok ? program : QString();
    }

    // Starts the program installed in dir, in that folder, talking only to
    // the stand-in. True once it runs.
    bool launch(QProcess &process, const TestAppDir &dir, const QString &program,
                const QStringList &arguments = QStringList(),
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        environment.insert("KELTO_TEST_SERVICE_URL", m_services.baseUrl());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(program, arguments);
        return process.waitForStarted(10000);
    }

    // The wake-up socket files in the runtime folder.
    static QStringList wakeUpSockets()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
            .entryList({"KELTOLUMRASingleInstanceServer*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
    }

    static bool terminate(QProcess &process)
    {
        return ::kill(static_cast<pid_t>(process.processId()), SIGTERM) == 0
               && process.waitForFinished(kBoundMs) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_services.listen());
    }

    void startWakeAndTerminate()
    {
        TestAppDir dir;
        const QString program = install(dir);
        QVERIFY(!program.isEmpty());
        QProcess stale;
        QProcess first;
        QProcess second;
        const EndOnExit endAll{dir.path(), {&second, &first, &stale}};

        // A telemetry process left over from an earlier run.
        stale.start(dir.filePath(kTelemetryName), QStringList());
        QVERIFY(stale.waitForStarted(10000));

        first.setProcessChannelMode(QProcess::ForwardedChannels);
        QVERIFY(launch(first, dir, program));
        // The window is shown after the wake-up server listens: wait for the later line.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[Main] 主界面窗口正常展示"), kBoundMs);
        const QString started = log();
        QVERIFY(started.contains(kListeningLine));
        QVERIFY(started.contains(kStartedLine));
        QVERIFY(started.contains("[进程] 检测到旧进程，已自动关闭"));
        QTRY_COMPARE_WITH_TIMEOUT(stale.state(), QProcess::NotRunning, kBoundMs);
        const QList<qint64> children = telemetryIn(dir.path());
        QCOMPARE(children.size(), 1);
        // Its start-up requests went to the stand-in.
        QTRY_VERIFY_WITH_TIMEOUT(!m_services.requests().isEmpty(), kBoundMs);

        QVERIFY(launch(second, dir, program));
        QVERIFY(second.waitForFinished(kBoundMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 255); // main returned -1
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[MainWidget] IPC收到跨进程唤醒指令"), kBoundMs);
        QVERIFY(log().contains("[Bootstrap] 检测到正常运行主进程，发送唤醒指令完成"));
        QCOMPARE(telemetryIn(dir.path()), children); // the second start started none

        QVERIFY(terminate(first));
        const QString ended = log();
        const int wakeAt = ended.indexOf("IPC收到跨进程唤醒指令");
        QVERIFY(ended.indexOf("主程序退出，关闭子进程", wakeAt) > wakeAt);
        QVERIFY(ended.lastIndexOf("[Bootstrap] 程序资源清理完成，准备退出") > wakeAt);
        QVERIFY(telemetryIn(dir.path()).isEmpty());
    }

    // A restart listens while the old program still runs; once the old one
    // has gone, a further start must still wake the restarted one.
    void restartedProgramKeepsTheWakeUp()
    {
        TestAppDir dir;
        const QString program = install(dir);
        QVERIFY(!program.isEmpty());
        QProcess old;
        QProcess restarted;
        QProcess third;
        const EndOnExit endAll{dir.path(), {&third, &restarted, &old}};

        QVERIFY(launch(old, dir, program));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[Main] 主界面窗口正常展示"), kBoundMs);

        QVERIFY(launch(restarted, dir, program, {"--restart"}));
        QTRY_COMPARE_WITH_TIMEOUT(log().count("[Main] 主界面窗口正常展示"), 2, kBoundMs);
        QVERIFY(log().contains("[Bootstrap] 当前存在主进程，本次为重启拉起，允许继续执行"));
        QCOMPARE(log().count(kListeningLine), 2);

        QVERIFY(terminate(old));
        QCOMPARE(restarted.state(), QProcess::Running);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[Bootstrap] 旧进程已退出，已接管单实例锁"), kBoundMs);

        QVERIFY(launch(third, dir, program));
        QVERIFY(third.waitForFinished(kBoundMs));
        QCOMPARE(third.exitCode(), 255);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[MainWidget] IPC收到跨进程唤醒指令"), kBoundMs);
        QVERIFY(!log().contains("[Bootstrap] 当前存在重启进程，不允许正常模式启动"));
        QVERIFY(terminate(restarted));
    }

    // A double click on the launcher, or a manual start beside the login
    // start: two copies at the same moment and one a little later. Only one
    // runs as the hub; the others wake it and end, also while it is still
    // starting and has no wake-up server yet.
    void startsAtTheSameMomentMakeOneHub()
    {
        TestAppDir dir;
        const QString program = install(dir);
        QVERIFY(!program.isEmpty());
        QProcess starts[3];
        const EndOnExit endAll{dir.path(), {&starts[0], &starts[1], &starts[2]}};
        QVERIFY(launch(starts[0], dir, program));
        QVERIFY(launch(starts[1], dir, program));
        QTest::qWait(300);
        QVERIFY(launch(starts[2], dir, program));

        QTRY_COMPARE_WITH_TIMEOUT(log().count("[MainWidget] IPC收到跨进程唤醒指令"), 2, kBoundMs);
        const auto ended = [&starts] {
            return int(std::count_if(std::begin(starts), std::end(starts),
                                     [](const QProcess &p) { return p.state() == QProcess::NotRunning; }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(ended(), 2, kBoundMs);
        QProcess *hub = nullptr;
        for (QProcess &start : starts) {
            if (start.state() == QProcess::NotRunning)
                QCOMPARE(start.exitCode(), 255);
            else
                hub = &start;
        }
        QVERIFY(hub);
        const QString started = log();
        QCOMPARE(started.count("[Main] 主界面窗口正常展示"), 1);
        QCOMPARE(started.count(kStartedLine), 1);
        QCOMPARE(started.count("[Bootstrap] 检测到正常运行主进程，发送唤醒指令完成"), 2);
        QCOMPARE(telemetryIn(dir.path()).size(), 1);
        QVERIFY(terminate(*hub));
    }

    // A hub killed outright (or crashed) cannot clean up: its socket files
    // stay, and its children (telemetry, crash handler) live on. The next
    // start still runs, clears the leftovers, and at its end leaves none.
    void killedHubLeavesNothingThatStopsTheNext()
    {
        TestAppDir dir;
        const QString program = install(dir);
        QVERIFY(!program.isEmpty());
        QProcess killed;
        QProcess next;
        const EndOnExit endAll{dir.path(), {&next, &killed}};
        QVERIFY(launch(killed, dir, program));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[Main] 主界面窗口正常展示"), kBoundMs);
        ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished(kBoundMs));
        const QStringList left = wakeUpSockets();
        QVERIFY2(left.size() == 2, qPrintable(left.join(' '))); // the name and the server's own file
        QCOMPARE(telemetryIn(dir.path()).size(), 1);

        QVERIFY(launch(next, dir, program));
        QTRY_COMPARE_WITH_TIMEOUT(log().count("[Main] 主界面窗口正常展示"), 2, kBoundMs);
        QVERIFY(log().contains("[Bootstrap] 正常模式启动"));
        QVERIFY(log().contains("[MainWidget] 已清理遗留的唤醒Socket文件"));
        QCOMPARE(wakeUpSockets().size(), 2);
        QVERIFY(terminate(next));
        QCOMPARE(wakeUpSockets(), QStringList());
    }

    void startVariants_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("appSettings"); // config/AppSettingInfo.ini
        QTest::addColumn<QStringList>("expectedLines");
        QTest::newRow("start to tray")
            << QStringList() << QByteArray("[SystemOption]\nisStartToTrayIcon=true\n")
            << QStringList{"[Main] 程序启动至托盘后台运行", "[Bootstrap] 启动标记：无--keltosystemstart，用户手动启动"};
        QTest::newRow("auto start in English")
            << QStringList{"--keltosystemstart", "-language", "en"} << QByteArray()
            << QStringList{"[Bootstrap] 启动标记：--keltosystemstart，开机自启",
                           "[Bootstrap] 命令行指定启动语言:en_US，已按最高优先级应用",
                           "[Main] 主界面窗口正常展示"};
    }

    void startVariants()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, appSettings);
        QFETCH(QStringList, expectedLines);
        TestAppDir dir;
        const QString program = install(dir);
        QVERIFY(!program.isEmpty());
        if (!appSettings.isEmpty()) {
            QVERIFY(QDir().mkpath(dir.filePath("config")));
            QFile ini(dir.filePath("config/AppSettingInfo.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(appSettings);
        }
        QProcess app;
        const EndOnExit endAll{dir.path(), {&app}};
        QVERIFY(launch(app, dir, program, arguments));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(kListeningLine), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[Main] "), kBoundMs);
        for (const QString &line : expectedLines)
            QVERIFY2(log().contains(line), qPrintable(line));
        QVERIFY(terminate(app));
    }

    // What the program creates, itself or through its crash handler, is its
    // user's alone: the log, the settings, the analytics cache, the client
    // UUID's store and a crash dump.
    void createdFilesAreOwnerOnly()
    {
        TestAppDir dir;
        const QString program = install(dir);
        QVERIFY(!program.isEmpty());
        QTemporaryDir nativeStores; // the program's own, so earlier starts left nothing there
        QVERIFY(nativeStores.isValid());
        const QStringList installed = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QProcess app;
        const EndOnExit endAll{dir.path(), {&app}};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", nativeStores.path());
        QVERIFY(launch(app, dir, program, QStringList(), environment));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(kStartedLine), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("[Main] "), kBoundMs);
        // A crash, so the handler writes a dump.
        QVERIFY(::kill(static_cast<pid_t>(app.processId()), SIGABRT) == 0);
        QVERIFY(app.waitForFinished(kBoundMs));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(dir.filePath("crash_dump")).entryList({"*.dmp"}, QDir::Files).isEmpty(),
                                 kBoundMs);

        QStringList created;
        QStringList open;
        const auto check = [&](const QString &root, const QStringList &skip) {
            QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo entry(it.next());
                if (skip.contains(QDir(root).relativeFilePath(entry.filePath()).section('/', 0, 0)))
                    continue;
                created << entry.filePath();
                const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
                if (!entry.isSymLink() && (entry.permissions() & others))
                    open << QString("%1 %2").arg(entry.filePath()).arg(int(entry.permissions()), 0, 16);
            }
        };
        check(dir.path(), installed);
        check(nativeStores.path(), {});
        for (const QString &expected : QStringList{"log/KELTOLUMRA.log", "tmdata/keltolumra_track_cache.db",
                                                    "config/AppVersionInfo.ini"})
            QVERIFY2(created.contains(dir.filePath(expected)), qPrintable(expected));
        QVERIFY(!created.filter(QRegularExpression("/crash_dump/crash-.*\\.dmp$")).isEmpty());
        QVERIFY(created.contains(nativeStores.filePath("Kelto/Kelto Lumra.conf"))); // the client UUID
        QVERIFY2(open.isEmpty(), qPrintable(open.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestMainProgram)
#include "tst_mainprogram.moc"
