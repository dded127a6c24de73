// The launch step and the game-process watch.
#include "GamePage/games/GameLaunch.h"
#include "GamePage/games/GameListenThread.h"
#include "core/TrackManager.h"
#include "tests/support/TestAppDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <QtTest>

#include <csignal>

using namespace kelto::games;

namespace {
// The launch events the tracking cache holds (written when the manager goes).
QList<QJsonObject> cachedEvents()
{
    // The inner block makes the query and the database handle go out of scope before
    // removeDatabase(), which must not run while a connection is in use. If the cache cannot be
    // opened or read, the list stays empty and the caller's count fails.
    QList<QJsonObject> events;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
        db.setDatabaseName(TrackManager::cacheFilePath());
        if (db.open()) {
            QSqlQuery query("SELECT json_text FROM track_events ORDER BY id", db);
            while (query.next())
                events << QJsonDocument::fromJson(query.value(0).toByteArray()).object();
        }
    }
    QSqlDatabase::removeDatabase("probe");
    return events;
}

// A program of our own under a name no other process has.
struct OwnProcess
{
    // The copy of sleep runs under its new file name, which is how the watch can find it without
    // mistaking another process for it. The name is "kelto-game-" and 12 hex digits, 23 characters
    // long.
    OwnProcess()
    {
        name = "kelto-game-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString path = dir.filePath(name);
        QFile::copy("/bin/sleep", path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        // 600 seconds is far longer than a test needs, so the process ends when stop() kills it
        // and not by itself.
        process.start(path, {"600"});
        process.waitForStarted();
    }
    ~OwnProcess() { stop(); }
    void stop()
    {
        // The check lets stop() run twice, once from a test and once from the destructor. It also
        // matters for the kill: a QProcess that is not running has process id 0, and kill() with 0
        // signals the caller's whole process group.
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            // Waiting also collects the dead child, so it does not remain in the process table as
            // a zombie.
            process.waitForFinished();
        }
    }
    // Members are destroyed in reverse order, so the directory with the executable goes last,
    // after the process object.
    QTemporaryDir dir;
    QString name;
    QProcess process;
};

// The watch's signals as this thread receives them (queued): a QSignalSpy
// would append from the watch thread while the test reads it.
struct WatchEvents : QObject
{
    // With this object as the context, the lambdas run in its thread, and only while the event
    // loop turns. The members thus change inside the QTRY waits and not between two plain checks.
    explicit WatchEvents(GameListenThread &watch)
    {
        connect(&watch, &GameListenThread::sigGameHeartbeat, this,
                [this](const QJsonObject &ext) { beats << ext; }, Qt::QueuedConnection);
        connect(&watch, &GameListenThread::sigGameExited, this, [this] { ++exits; }, Qt::QueuedConnection);
    }
    QList<QJsonObject> beats;
    int exits = 0;
};
} // namespace

class TestGameLaunch : public QObject
{
    Q_OBJECT

private slots:
    // The launchers in launchPathsAndOutcomes() hold references to locals of a single row, so they
    // are taken out again after each row.
    void cleanup() { setLaunchersForTesting({}, {}); }

    void watchedName_data()
    {
        // A Steam path is looked up by its id, with the scheme in any case and blanks around it
        // ignored. Any other path gives its last part in lower case and has no alternatives. An
        // empty name means that there is nothing to watch.
        QTest::addColumn<QString>("launchPath");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QStringList>("alternatives");
        QTest::newRow("msfs2024") << "steam://rungameid/2537590" << "flightsimulator2024.exe" << QStringList{};
        QTest::newRow("xplane11") << "steam://rungameid/269950" << "x-plane.exe" << QStringList{"x-plane-x86_64"};
        QTest::newRow("xplane12") << " STEAM://RunGameId/2014780" << "x-plane.exe" << QStringList{"x-plane-x86_64"};
        QTest::newRow("not in table") << "steam://rungameid/4000" << "" << QStringList{};
        QTest::newRow("no id") << "steam://rungameid/" << "" << QStringList{};
        // 4294967296 is 2^32, one more than 32 unsigned bits can hold. It must be rejected and not
        // wrap round to 0.
        QTest::newRow("id overflows") << "steam://rungameid/4294967296" << "" << QStringList{};
        QTest::newRow("executable") << "  /games/X-Plane 12/X-Plane.exe  " << "x-plane.exe" << QStringList{};
        // The backslash separates parts on any platform, so the name comes out the same when the
        // test runs on Linux.
        QTest::newRow("windows path") << "C:\\Games\\P3D\\Prepar3D.exe" << "prepar3d.exe" << QStringList{};
    }
    void watchedName()
    {
        QFETCH(QString, launchPath);
        QFETCH(QString, exeName);
        QFETCH(QStringList, alternatives);
        // The thread is not started: setMonitorParam() alone settles the names.
        GameListenThread watch;
        watch.setMonitorParam(launchPath, {});
        QCOMPARE(watch.exeName(), exeName);
        QCOMPARE(watch.alternativeNames(), alternatives);
    }

    void watchNothingEndsSilently()
    {
        // The id is not in the table, so the watch has no process name. It must end by itself and
        // must not report an exit, since no game was seen to leave.
        GameListenThread watch;
        watch.setMonitorParam("steam://rungameid/4000", {});
        QSignalSpy exited(&watch, &GameListenThread::sigGameExited);
        QSignalSpy beats(&watch, &GameListenThread::sigGameHeartbeat);
        watch.start();
        // The spies are read only after wait() has returned, when the watch thread can no longer
        // append to them.
        QVERIFY(watch.wait());
        QCOMPARE(exited.count(), 0);
        QCOMPARE(beats.count(), 0);
    }

    void goneAtFirstCheck()
    {
        // The process is started and killed at once, which gives a unique name that is certain not
        // to be running.
        OwnProcess never;
        never.stop();
        GameListenThread watch;
        watch.setMonitorParam("/games/" + never.name, {});
        // With an hour for both intervals, a watch that slept before its first check would hold up
        // the wait() below.
        watch.setIntervals(3600 * 1000, 3600 * 1000);
        QSignalSpy exited(&watch, &GameListenThread::sigGameExited);
        watch.start();
        QVERIFY(watch.wait()); // no sleep before the first check
        // The exit is reported although the process was never seen alive, and exactly once.
        QCOMPARE(exited.count(), 1);
    }

    void heartbeatsWhileRunningThenExit()
    {
        OwnProcess game;
        // The name is passed in capitals to show that the process lookup ignores case.
        QVERIFY(GameListenThread::isProcessRunning(game.name.toUpper()));
        GameListenThread watch;
        const QJsonObject ext{{"game_id", "xplane12"}, {"game_source", "游戏中心"}, {"device_auto_apply_num", 0}};
        watch.setMonitorParam(game.dir.filePath(game.name), ext);
        watch.setIntervals(5, 0); // a heartbeat on every check
        WatchEvents events(watch);
        watch.start();
        // Two heartbeats show that the loop goes on after the first report. This wait also turns
        // the event loop, which delivers the queued signals.
        QTRY_VERIFY(events.beats.size() >= 2);
        QCOMPARE(events.exits, 0);
        // The heartbeat has to carry the caller's members unchanged, with the status and the
        // duration added to them.
        QJsonObject expected = ext;
        expected.insert("alive_status", "running");
        expected.insert("duration_minute", 5);
        QCOMPARE(events.beats.first(), expected);
        game.stop();
        QTRY_COMPARE(events.exits, 1);
        // Once it has reported the exit, the watch ends without being told to, so this wait
        // returns.
        QVERIFY(watch.wait());
    }

    void stopWakesTheWait()
    {
        OwnProcess game;
        auto *watch = new GameListenThread;
        // A bare name without a directory is accepted as well, since only the last part of the
        // path is used.
        watch->setMonitorParam(game.name, {});
        watch->setIntervals(24 * 3600 * 1000, 0); // a day's wait: only a wake ends it
        WatchEvents events(*watch);
        watch->start();
        QTRY_COMPARE(events.beats.size(), 1); // first check done, now waiting
        delete watch;                   // returns only when the loop has ended
    }

    void launchPathsAndOutcomes_data()
    {
        // An empty column means that the launcher in question must not be called. The rejected
        // rows fix the form of a Steam path: it starts with the scheme and has nothing after the
        // id. Other URLs must not fall through and be started as programs.
        QTest::addColumn<QString>("launchPath");
        QTest::addColumn<bool>("handlerAccepts");
        QTest::addColumn<QString>("toUrlHandler");
        QTest::addColumn<QString>("toStart");
        QTest::addColumn<bool>("launched");
        QTest::newRow("steam") << "steam://rungameid/2537590" << true << "steam://rungameid/2537590" << "" << true;
        // The URL is handed over but the handler declines it, so the path alone does not make a
        // launch successful.
        QTest::newRow("steam, no handler") << "steam://rungameid/2537590" << false << "steam://rungameid/2537590"
                                           << "" << false;
        QTest::newRow("executable") << " /games/xp/X-Plane-x86_64 " << true << "" << "/games/xp/X-Plane-x86_64"
                                    << true;
        QTest::newRow("steam with a tail") << "steam://rungameid/1 --x" << true << "" << "" << false;
        QTest::newRow("embedded steam") << "http://x/steam://rungameid/1" << true << "" << "" << false;
        QTest::newRow("other scheme") << "file:///bin/sh" << true << "" << "" << false;
        QTest::newRow("empty") << "" << true << "" << "" << false;
    }
    void launchPathsAndOutcomes()
    {
        QFETCH(QString, launchPath);
        QFETCH(bool, handlerAccepts);
        QFETCH(QString, toUrlHandler);
        QFETCH(QString, toStart);
        QFETCH(bool, launched);
        QStringList urls;
        QStringList started;
        setLaunchersForTesting(
            [&](const QUrl &url) {
                urls << url.toString();
                return handlerAccepts;
            },
            [&](const QString &program) {
                started << program;
                return true;
            });
        QWidget owner;
        int failures = 0;
        // The failure callback runs inside the call: the count is checked below without turning
        // the event loop.
        GameListenThread *watch = launchGame(launchPath, "msfs2024", kGamePageSource, &owner, [&]() { ++failures; });
        QCOMPARE(urls, toUrlHandler.isEmpty() ? QStringList() : QStringList{toUrlHandler});
        QCOMPARE(started, toStart.isEmpty() ? QStringList() : QStringList{toStart});
        QCOMPARE(watch != nullptr, launched);
        // A launch has one of two outcomes, a watch owned by the given widget or a single call of
        // the callback, and never both.
        QCOMPARE(failures, launched ? 0 : 1);
        QCOMPARE(owner.findChildren<GameListenThread *>().size(), launched ? 1 : 0);
    }

    void launchesAreRecordedAndWatchedEach()
    {
        kelto::test::TestAppDir app;
        // The interval and the upload targets are set before init(), so they are in force when the
        // manager starts. The targets are on this machine, so no event leaves it.
        TrackManager::setReportIntervalForTesting(0);
        TrackManager::setUploadUrlsForTesting("http://127.0.0.1:9/a", "http://127.0.0.1:9/b");
        TrackManager::init();
        // URLs are accepted and programs are not, so the third launch below fails and the first
        // two succeed.
        setLaunchersForTesting([](const QUrl &) { return true; }, [](const QString &) { return false; });
        {
            QWidget owner;
            // The callback is empty in these calls, and for the third one, which fails,
            // launchGame() has to cope with that.
            QVERIFY(launchGame("steam://rungameid/2537590", "msfs2024", kGamePageSource, &owner, {}));
            QVERIFY(launchGame("steam://rungameid/2537590", "msfs2024", kGamePageSource, &owner, {}));
            QVERIFY(!launchGame("/games/none", "msfs2024", kGamePageSource, &owner, {}));
            QCOMPARE(owner.findChildren<GameListenThread *>().size(), 2);
        } // the owner stops and joins its watches
        // Deleting the manager is what writes the events to the cache, so it has to happen before
        // cachedEvents() reads it.
        delete TrackManager::instance();
        int launches = 0;
        for (const QJsonObject &event : cachedEvents()) {
            const QString text = QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
            // With the closing quote a longer name that merely begins like this is not counted,
            // while a prefix before the name is accepted.
            if (!text.contains("game_launch\""))
                continue;
            ++launches;
            // The members may stand in the event itself or in JSON text stored as a string inside
            // it, where each quote is preceded by a backslash. Either form is accepted.
            for (const char *member : {"\"game_id\":\"msfs2024\"", "\"game_process_name\":\"steam://rungameid/2537590\"",
                                       "\"device_auto_apply_num\":0"})
                QVERIFY2(text.contains(member) || text.contains(QString(member).replace("\"", "\\\"")),
                         qPrintable(text));
        }
        // Two launches of the same game give two events, not one merged, and the failed third
        // launch leaves none.
        QCOMPARE(launches, 2);
    }
};

// The owner of the watches is a QWidget, which cannot be created without a QApplication.
QTEST_MAIN(TestGameLaunch)
#include "tst_gamelaunch.moc"
