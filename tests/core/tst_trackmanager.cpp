// The analytics service: event shape, the cache rules (trim, expiry, upload
// outcomes, unreadable rows, damaged files, one post in flight), the country
// switch, and an event surviving a hard kill of the process.
#include "tests/core/ClientInfoStores.h"

#include "core/ClientInfo.h"
#include "core/ConfigManager.h"
#include "core/TrackEvents.h"
#include "core/TrackManager.h"
#include "tests/fixtures/StandInServer.h"
#include "platform/AppPaths.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <memory>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;
using kelto::test::TestAppDir;

namespace {

// Uploads go to the primary or the secondary address depending on the country. With no country
// known the secondary is used, which is why most tests script their replies there.
constexpr char kPrimaryPath[] = "/primary";
constexpr char kSecondaryPath[] = "/secondary";
constexpr char kEchoPath[] = "/ip";
// 24 * 60 * 60 * 1000 milliseconds.
constexpr qint64 kDayMs = 86400000;

// Every message of the run, collected from initTestCase on.
using kelto::test::clearLoggedMessages;
using kelto::test::loggedMessages;

// A second connection to the cache file, to arrange and inspect rows.
class CacheProbe
{
public:
    // Works both before and after TrackManager has made the file, since folder and table are
    // created only if missing. The columns must match the manager's own layout, or it would treat
    // the cache as damaged and move it aside. The connection name is fixed, so only one probe may
    // exist at a time; tests use inner scopes for this.
    CacheProbe()
    {
        m_db = QSqlDatabase::addDatabase("QSQLITE", "probe");
        m_db.setDatabaseName(TrackManager::cacheFilePath());
        // SQLite creates a missing file but not a missing folder, so the folder must exist before
        // open().
        QDir().mkpath(QFileInfo(TrackManager::cacheFilePath()).absolutePath());
        m_db.open();
        exec("CREATE TABLE IF NOT EXISTS track_events (id INTEGER PRIMARY KEY AUTOINCREMENT, "
             "ts_ms INTEGER NOT NULL, json_text TEXT NOT NULL)");
    }
    ~CacheProbe()
    {
        m_db.close();
        // removeDatabase() requires that no QSqlDatabase object still refers to the connection, so
        // the member is replaced with an empty one first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("probe");
    }
    bool exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql);
    }
    // A single transaction spares a separate commit for each row, which matters for the tests that
    // insert thousands. The JSON is bound as a byte array and so is stored as a blob; queries that
    // search it with LIKE cast it to text.
    void insertRows(int count, qint64 ts, const QByteArray &json)
    {
        m_db.transaction();
        QSqlQuery q(m_db);
        q.prepare("INSERT INTO track_events(ts_ms, json_text) VALUES (:ts, :json)");
        for (int i = 0; i < count; ++i) {
            q.bindValue(":ts", ts);
            q.bindValue(":json", json);
            q.exec();
        }
        m_db.commit();
    }
    // Returns -1 for a failed query or a missing row, so that an error cannot be mistaken for an
    // empty table, whose count is 0.
    qint64 scalar(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }
    int count() { return int(scalar("SELECT COUNT(*) FROM track_events")); }

private:
    QSqlDatabase m_db;
};

// A body that is not a JSON array gives an empty one, which the callers' size checks then catch.
QJsonArray postedEvents(const kelto::test::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).array();
}

// The smallest row the upload accepts: a JSON object, here with nothing but an id to recognise it
// by.
QByteArray eventJson(const QString &id)
{
    return QJsonDocument(QJsonObject{{"event_id", id}}).toJson(QJsonDocument::Compact);
}

// Child mode: record one event, flush it to the cache, report, then wait to
// be killed.
int runFlushChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The parent passes its own test folder, so the child writes to the cache file that the parent
    // opens later. This must come before init(), which opens the cache.
    kelto::platform::setApplicationDirPathForTesting(QString::fromLocal8Bit(argv[2]));
    StandInServer server; // uploads stall here, so the row stays cached
    server.listen();
    ScriptedReply stall;
    stall.stall = true;
    server.setReply("POST", kSecondaryPath, stall);
    server.setReply("POST", kPrimaryPath, stall);
    TrackManager::setUploadUrlsForTesting(server.url(kPrimaryPath), server.url(kSecondaryPath));
    TrackManager::setReportIntervalForTesting(0);
    TrackManager::init();
    trackClick("child_module", "child_page", "页面", "none", "", "button", "kill9", {});
    TrackManager::instance()->onBatchReport();
    // Printed only after onBatchReport() has returned, so the parent knows that the event has been
    // through the flush. Output to a pipe is buffered, and without the fflush() the parent would
    // not see the line.
    std::printf("FLUSHED\n");
    std::fflush(stdout);
    // The loop keeps the process alive until it is killed. The manager is not destroyed on the
    // way, so the row can only come from the tick above.
    return app.exec();
}

} // namespace

class TstTrackManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        kelto::test::startMessageLog();
        // The tests call onBatchReport() themselves where they need a tick, which fixes what is
        // queued, cached and posted at each step.
        TrackManager::setReportIntervalForTesting(0);
    }

    void init()
    {
        // The folder comes first because the cache and the configuration live in it. The addresses
        // are set here, before a test calls TrackManager::init(), and the message list is cleared
        // last so that messages from the setup are not counted.
        m_appDir = std::make_unique<TestAppDir>();
        kelto::test::resetClientInfoStores();
        m_server = std::make_unique<StandInServer>();
        QVERIFY(m_server->listen());
        m_server->setReply("POST", kPrimaryPath, ScriptedReply::json("{}"));
        m_server->setReply("POST", kSecondaryPath, ScriptedReply::json("{}"));
        TrackManager::setUploadUrlsForTesting(m_server->url(kPrimaryPath), m_server->url(kSecondaryPath));
        // Set anew for each test, because some tests shorten the timeout or the log window and the
        // settings are static.
        TrackManager::setUploadTimeoutForTesting(10000);
        TrackManager::setUploadErrorLogWindowForTesting(60000);
        clearLoggedMessages();
    }

    void cleanup()
    {
        // The manager's destructor writes queued events to the cache, so it has to run while the
        // folder still exists; the folder is therefore released last. Where a test has already
        // deleted the manager, instance() is null and the delete does nothing.
        delete TrackManager::instance();
        ClientInfo::resetForTesting();
        m_server.reset();
        m_appDir.reset();
    }

    void eventsBeforeInitAreDropped()
    {
        trackAppStart({{"start_mode", "manual"}});
        QVERIFY(TrackManager::instance() == nullptr);
        TrackManager::init();
        // A tick would write out whatever had been kept back. The empty table shows that the early
        // event was dropped, not stored for later.
        TrackManager::instance()->onBatchReport();
        CacheProbe probe;
        QCOMPARE(probe.count(), 0);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void eventShape()
    {
        TrackManager::init();
        // The arguments are chosen for their edge cases: an empty string, a single blank, and an
        // ext object that already holds a clientUuid.
        trackClick("scan_module", "dash_page", "仪表盘", "home_tab", "", " ", "btn_scan",
                   {{"clientUuid", "caller-uuid"}, {"extra", 1}});
        trackLogin();
        trackRegister({}, "user@example.com", "u-42");
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        const QJsonArray events = postedEvents(m_server->requests().first());
        // All three events leave in one post, in the order in which they were recorded.
        QCOMPARE(events.size(), 3);

        const QJsonObject click = events[0].toObject();
        const QStringList members = {"user_id", "device_id", "device_model", "device_brand", "os",
            "os_type", "app_version", "app_build", "channel", "ip", "country", "city", "timezone",
            "network_type", "carrier", "module_name", "module_id", "item_type", "item_id", "page_id",
            "page_name", "referrer", "prev_page_event_id", "session_id", "tracking_id", "step_index",
            "conversion_id", "ext_json", "event_type", "event_id", "event_time"};
        // Equal size plus every listed name present means exactly this set, so an extra member
        // fails as well as a missing one.
        QCOMPARE(click.keys().size(), members.size());
        for (const QString &m : members)
            QVERIFY2(click.contains(m), qPrintable(m));
        QCOMPARE(click["event_type"].toString(), QString("click"));
        QCOMPARE(click["module_name"].toString(), QString("scan_module"));
        QCOMPARE(click["page_name"].toString(), QString("仪表盘"));
        QVERIFY(click["prev_page_event_id"].isNull()); // empty -> null
        QCOMPARE(click["item_type"].toString(), QString(" ")); // a blank stays a string
        QVERIFY(click["module_id"].isNull());
        QCOMPARE(click["app_version"].toString(), QString("1.6.9"));
        QCOMPARE(click["os_type"].toString(), QString("Linux"));
        QCOMPARE(click["channel"].toString(), QString("com.kelto.software.keltolumra"));
        QCOMPARE(click["timezone"].toString(), QString("+08:00"));
        QCOMPARE(click["ip"].toString(), QString()); // no fetch yet
        // toString() gives an empty string for null too, so the type is checked separately: these
        // two must be strings even when there is no value.
        QVERIFY(click["ip"].isString() && click["app_build"].isString());
        const QString deviceId = ClientInfo::getDeviceId();
        QCOMPARE(deviceId.size(), 36);
        QCOMPARE(click["device_id"].toString(), deviceId);
        // The session id starts with the device id, followed by an underscore. The device id is a
        // UUID with hyphens, so the part before the first underscore is the whole of it.
        QCOMPARE(click["session_id"].toString().section('_', 0, 0), deviceId);
        const QJsonObject ext = click["ext_json"].toObject();
        QCOMPARE(ext["clientUuid"].toString(), QString("caller-uuid")); // the caller's value wins
        QCOMPARE(ext["pluginUID"].toString(), QString("com.kelto.software.keltolumra"));
        QCOMPARE(ext["extra"].toInt(), 1);
        const QString eventId = click["event_id"].toString();
        QVERIFY(eventId.startsWith("evt_"));
        // Four characters are skipped for "evt_"; text that is not a UUID would give a null QUuid.
        QVERIFY(!QUuid(eventId.mid(4)).isNull());
        QCOMPARE(eventId.mid(4), eventId.mid(4).toLower());
        // event_time is written as an integer, not in exponent form
        QVERIFY(QRegularExpression("\"event_time\":\\d{13}[,}]").match(m_server->requests().first().body).hasMatch());

        const QJsonObject login = events[1].toObject();
        QCOMPARE(login["event_type"].toString(), QString("login"));
        QVERIFY(login["conversion_id"].isNull()); // nobody stored
        // With nobody stored the user fields are empty strings, not missing. The caller gave no
        // clientUuid, so the device id fills it, unlike in the click event.
        QCOMPARE(login["ext_json"].toObject(),
                 (QJsonObject{{"name", ""}, {"id", ""}, {"date", ""}, {"clientUuid", deviceId},
                              {"pluginUID", "com.kelto.software.keltolumra"}}));
        QCOMPARE(login["page_name"].toString(), QString("登录页面"));

        const QJsonObject reg = events[2].toObject();
        QCOMPARE(reg["item_type"].toString(), QString("user_account"));
        QCOMPARE(reg["item_id"].toString(), QString("user@example.com"));
        QCOMPARE(reg["conversion_id"].toString(), QString("u-42"));
        // The two members are clientUuid and pluginUID, which are added even to an empty object.
        QCOMPARE(reg["ext_json"].toObject().size(), 2); // empty ext is completed

        for (const QJsonValue &e : events)
            QCOMPARE(e.toObject()["session_id"], click["session_id"]);
        // Events of one manager share the session id, but each has an event id of its own.
        QVERIFY(events[1].toObject()["event_id"] != click["event_id"]);
    }

    void loginCarriesStoredUser()
    {
        ConfigManager::instance()->setValue("UserInfo", "Info/name", "Mia");
        ConfigManager::instance()->setValue("UserInfo", "Info/id", "1001");
        ConfigManager::instance()->setValue("UserInfo", "Info/date", "2026-01-02");
        // The token sits beside the fields that are sent. The last check searches the whole posted
        // body, so it would be found in any member.
        ConfigManager::instance()->setValue("UserInfo", "Info/token", "secret-token");
        TrackManager::init();
        trackLogin();
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        const QJsonObject login = postedEvents(m_server->requests().first())[0].toObject();
        QCOMPARE(login["conversion_id"].toString(), QString("1001"));
        QCOMPARE(login["user_id"].toString(), QString("1001"));
        QCOMPARE(login["ext_json"].toObject()["name"].toString(), QString("Mia"));
        QVERIFY(!m_server->requests().first().body.contains("secret-token"));
    }

    void sessionIdNewPerManagerAndPointerCleared()
    {
        TrackManager::init();
        TrackManager *first = TrackManager::instance();
        const QString session = first->sessionId();
        // A repeated init() must not replace the manager, or the session id would change and
        // queued events could be lost.
        TrackManager::init(); // a second call changes nothing
        QCOMPARE(TrackManager::instance(), first);
        // Deleting the object directly must also clear the static pointer; the track call below
        // relies on that to drop its event.
        delete first;
        QVERIFY(TrackManager::instance() == nullptr);
        trackGameHeartbeat({}); // dropped, no dangling manager
        // let the clock move on, so the next session's millisecond part differs
        for (const qint64 t0 = QDateTime::currentMSecsSinceEpoch(); QDateTime::currentMSecsSinceEpoch() == t0;) {
        }
        TrackManager::init();
        const QString next = TrackManager::instance()->sessionId();
        QVERIFY(next != session);
        // Only the part after the device id may change between sessions.
        QCOMPARE(next.section('_', 0, 0), session.section('_', 0, 0));
    }

    void destructionFlushesQueue()
    {
        TrackManager::init();
        trackGameLaunch({{"game", "msfs"}});
        // No tick has run, so the row found afterwards can only have been written by the
        // destructor.
        delete TrackManager::instance();
        CacheProbe probe;
        QCOMPARE(probe.count(), 1);
    }

    void trimKeepsNewest5000()
    {
        {
            CacheProbe probe;
            // Fills the table exactly to its limit with ids 1 to 5000.
            probe.insertRows(5000, QDateTime::currentMSecsSinceEpoch(), eventJson("old"));
        }
        // A failing upload deletes nothing, so any missing row was removed by the trim.
        ScriptedReply fail = ScriptedReply::json("{}", 500);
        m_server->setReply("POST", kSecondaryPath, fail);
        TrackManager::init();
        trackGameLaunch({});
        TrackManager::instance()->onBatchReport();
        CacheProbe probe;
        QCOMPARE(probe.count(), 5000);
        // The new event gets id 5001, which makes one row too many. Row 1 goes, leaving 2 to 5001:
        // again 5000 rows, with the oldest lost and not the newest.
        QCOMPARE(probe.scalar("SELECT MIN(id) FROM track_events"), qint64(2));
        QVERIFY(probe.scalar("SELECT COUNT(*) FROM track_events WHERE CAST(json_text AS TEXT) LIKE '%game_launch%'") == 1);
    }

    void expiryAtStartAndEveryTick()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            CacheProbe probe;
            // One minute past seven days is over the limit, six days is within it.
            probe.insertRows(1, now - 7 * kDayMs - 60000, eventJson("expired"));
            probe.insertRows(1, now - 6 * kDayMs, eventJson("young"));
        }
        m_server->setReply("POST", kSecondaryPath, ScriptedReply::json("{}", 500));
        TrackManager::init();
        CacheProbe probe;
        // No tick has run yet, so the old row was removed by init() itself.
        QCOMPARE(probe.count(), 1);
        // Added after the start, so only the tick below can remove it.
        probe.insertRows(1, now - 8 * kDayMs, eventJson("expired-later"));
        TrackManager::instance()->onBatchReport();
        QCOMPARE(probe.count(), 1);
        QCOMPARE(probe.scalar("SELECT COUNT(*) FROM track_events WHERE CAST(json_text AS TEXT) LIKE '%young%'"), qint64(1));
    }

    // Offline, every tick's post fails: the first failure is logged, the
    // rest of the window only counted, then written once with the count.
    void repeatedUploadFailuresAreCounted()
    {
        {
            CacheProbe probe;
            // Failed posts leave the row in place, so each further tick has something to send.
            probe.insertRows(1, QDateTime::currentMSecsSinceEpoch(), eventJson("e"));
        }
        m_server->setReply("POST", kSecondaryPath, ScriptedReply::json("{}", 503));
        // Long enough for the repeated posts to fall into one window, short enough for the summary
        // to come within the wait below.
        TrackManager::setUploadErrorLogWindowForTesting(1500);
        TrackManager::init();
        // A tick while a post is in flight sends nothing, so tick until each post went.
        for (int i = 1; i <= 4; ++i)
            QTRY_VERIFY((TrackManager::instance()->onBatchReport(), m_server->requestCount(kSecondaryPath) >= i));
        // Several posts have failed by now, yet only the first has been written to the log.
        QTRY_COMPARE(loggedMessages().filter("[Track] upload network error:").size(), 1);
        const QString host = QUrl(m_server->url(kSecondaryPath)).host();
        // The host is escaped because its dots would otherwise match any character; the group
        // captures the number of failures that were held back.
        const QRegularExpression counted(", (\\d+) more failed uploads to " + QRegularExpression::escape(host) + "$");
        QTRY_VERIFY_WITH_TIMEOUT(!loggedMessages().filter(counted).isEmpty(), 10000);
        // A tick may have sent one more post than the loop waited for.
        const int posts = m_server->requestCount(kSecondaryPath);
        QVERIFY(posts >= 4);
        // The first failure had a message of its own, so of four posts the summary counts three.
        QCOMPARE(counted.match(loggedMessages().filter(counted).constFirst()).captured(1).toInt(), posts - 1);
        QCOMPARE(loggedMessages().filter("[Track] upload network error:").size(), 2);
        CacheProbe probe;
        QCOMPARE(probe.count(), 1);
    }

    void failedUploadKeepsRowsSuccessDeletes()
    {
        {
            CacheProbe probe;
            // Twelve rows are more than one post holds: the first ten go out and two stay behind.
            for (int i = 0; i < 12; ++i)
                probe.insertRows(1, QDateTime::currentMSecsSinceEpoch(), eventJson(QString("e%1").arg(i)));
        }
        m_server->setReplySequence("POST", kSecondaryPath,
                                   {ScriptedReply::json("{}", 500), ScriptedReply::json("{}")});
        TrackManager::init();
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        // The server having the request does not mean that the client has handled the reply, so
        // the test waits for the client's own message before counting rows.
        QTRY_VERIFY_WITH_TIMEOUT(loggedMessages().filter("[Track] upload network error:").size() == 1, 10000);
        QCOMPARE(loggedMessages().filter(" remain 10 records").size(), 1);
        CacheProbe probe;
        QCOMPARE(probe.count(), 12);

        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(2));
        QCOMPARE(m_server->requests()[1].body, m_server->requests()[0].body); // the same ten again
        QCOMPARE(postedEvents(m_server->requests()[1]).size(), 10);
        // The second reply is a success, so the ten posted rows are deleted and 12 - 10 = 2
        // remain.
        QTRY_COMPARE_WITH_TIMEOUT(probe.count(), 2, 10000);
        QCOMPARE(m_server->requests()[1].header("Content-Type"), QByteArray("application/json"));
    }

    // Ten unreadable rows at the head of the cache must not hold back the rows
    // behind them: they are dropped, and the readable ones go out at once.
    void unreadableRowsAreDropped()
    {
        {
            CacheProbe probe;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            for (int i = 0; i < 5; ++i) {
                // Valid JSON but an array, paired with text that is no JSON at all. Five pairs
                // fill the whole first batch of ten with unreadable rows.
                probe.insertRows(1, now, "[1,2,3]");
                probe.insertRows(1, now, "not json");
            }
            probe.insertRows(1, now, eventJson("a"));
            // A JSON string parses but is not an object, so it is dropped too, without taking its
            // neighbours with it.
            probe.insertRows(1, now, "\"text\"");
            probe.insertRows(1, now, eventJson("b"));
        }
        TrackManager::init();
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        const QJsonArray events = postedEvents(m_server->requests().first());
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].toObject()["event_id"].toString(), QString("a"));
        QCOMPARE(events[1].toObject()["event_id"].toString(), QString("b"));
        // One message for the first batch of ten and one for the next, which holds "a", the string
        // and "b".
        QCOMPARE(loggedMessages().filter("cached records that are not JSON objects").size(), 2);
        CacheProbe probe;
        QTRY_COMPARE_WITH_TIMEOUT(probe.count(), 0, 10000);
    }

    void onlyTwoHundredsDeleteRows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("201") << 201 << true;
        QTest::newRow("302 not followed") << 302 << false;
        QTest::newRow("307 not followed") << 307 << false;
        QTest::newRow("404") << 404 << false;
    }
    void onlyTwoHundredsDeleteRows()
    {
        QFETCH(int, status);
        QFETCH(bool, deleted);
        ScriptedReply reply = ScriptedReply::json("{}", status);
        // The redirect points back to the same server, so if it were followed a request to
        // "/portal" would be recorded.
        if (status / 100 == 3)
            reply.headers.append({"Location", m_server->url("/portal").toUtf8()});
        m_server->setReply("POST", kSecondaryPath, reply);
        TrackManager::init();
        trackGameLaunch({});
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        // The outcome is read from the client's log, which shows that the reply has been handled
        // before the rows are counted.
        const QString outcome = deleted ? "[Track] upload success, remove 1 records"
                                        : "[Track] upload network error:";
        QTRY_COMPARE_WITH_TIMEOUT(loggedMessages().filter(outcome).size(), 1, 10000);
        CacheProbe probe;
        QCOMPARE(probe.count(), deleted ? 0 : 1);
        QCOMPARE(m_server->requestCount("/portal"), 0);
    }

    // A cache that is not a sound database, or holds another table layout,
    // is kept under another name and a fresh cache takes its place.
    void damagedCacheIsMovedAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("other table layout") << "layout";
    }
    void damagedCacheIsMovedAside()
    {
        QFETCH(QString, damage);
        const QString path = TrackManager::cacheFilePath();
        if (damage == "garbage") {
            // 6000 bytes of plain text, so the file has content but no database header.
            kelto::test::writeFile(path, QByteArray("this is no database\n").repeated(300));
        } else {
            {
                // The inner scope closes this connection before the file is cut or read back as
                // bytes.
                CacheProbe probe;
                if (damage == "layout") {
                    probe.exec("DROP TABLE track_events");
                    // The file stays a sound database and the table keeps its name; only the
                    // columns differ.
                    probe.exec("CREATE TABLE track_events (name TEXT NOT NULL, value INTEGER)");
                    probe.exec("INSERT INTO track_events VALUES ('kept', 1)");
                } else {
                    // Enough data to spread over many pages, so cutting the file to a third leaves
                    // a valid start but loses pages that it refers to.
                    probe.insertRows(3000, QDateTime::currentMSecsSinceEpoch(),
                                     eventJson(QString(200, 'x')));
                }
            }
            if (damage == "truncated") {
                QFile file(path);
                QVERIFY(file.resize(file.size() / 3));
            }
        }
        // Read before init(), so that the file moved aside can be shown to be the same byte for
        // byte.
        const QByteArray before = kelto::test::readAll(path);

        TrackManager::init();
        QVERIFY(TrackManager::instance()->isDbReady());
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({"keltolumra_track_cache.db.damaged-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(kelto::test::readAll(QFileInfo(path).absolutePath() + "/" + aside.first()), before);
        QVERIFY2(!loggedMessages().filter("moved aside to").isEmpty(), qPrintable(loggedMessages().join('\n')));

        // The new cache has to work at once: the event is stored and posted, and nothing from the
        // damaged file goes with it.
        trackGameLaunch({});
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(postedEvents(m_server->requests().first()).size(), 1);
    }

    void onePostInFlightWithTimeout()
    {
        ScriptedReply stall;
        stall.stall = true;
        m_server->setReplySequence("POST", kSecondaryPath, {stall, ScriptedReply::json("{}")});
        // The stalled post gets no answer, so this timeout is what ends it.
        TrackManager::setUploadTimeoutForTesting(300);
        TrackManager::init();
        trackGameLaunch({});
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        TrackManager::instance()->onBatchReport(); // still in flight: no second post
        TrackManager::instance()->onBatchReport();
        QTRY_VERIFY_WITH_TIMEOUT(!loggedMessages().filter("[Track] upload network error:").isEmpty(), 10000);
        QCOMPARE(m_server->requests().size(), 1);
        CacheProbe probe;
        // A post that timed out counts as failed, so its row stays in the cache.
        QCOMPARE(probe.count(), 1);
        // Works only if the timeout has also ended the in-flight state; otherwise this tick would
        // be skipped like the two above.
        TrackManager::instance()->onBatchReport(); // the abandoned post is retried
        QVERIFY(m_server->waitForRequests(2));
        QTRY_COMPARE_WITH_TIMEOUT(probe.count(), 0, 10000);
    }

    void failedInsertKeepsEventsQueued()
    {
        // Keeps the rows from being uploaded and deleted once inserting works again, so that they
        // can be counted.
        m_server->setReply("POST", kSecondaryPath, ScriptedReply::json("{}", 500));
        TrackManager::init();
        CacheProbe probe;
        // The trigger makes each insert fail while the database itself stays open and sound, which
        // separates a failed write from a damaged cache.
        QVERIFY(probe.exec("CREATE TRIGGER refuse BEFORE INSERT ON track_events "
                           "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
        trackGameLaunch({});
        trackGameHeartbeat({});
        TrackManager::instance()->onBatchReport();
        QVERIFY(!loggedMessages().filter("[Track] insert event failed:").isEmpty());
        QCOMPARE(probe.count(), 0);
        QVERIFY(probe.exec("DROP TRIGGER refuse"));
        TrackManager::instance()->onBatchReport();
        // Both events were still in the queue after the failed write, and the next tick stores
        // them without being told to retry.
        QCOMPARE(probe.count(), 2);
    }

    void unopenableCacheWritesAndPostsNothing()
    {
        QFile blocker(m_appDir->filePath("tmdata")); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TrackManager::init();
        QVERIFY(!TrackManager::instance()->isDbReady());
        QVERIFY(!loggedMessages().filter("TrackManager db open failed:").isEmpty());
        // Posts are built from cached rows, so without a cache the event is not sent, however many
        // ticks follow.
        trackGameLaunch({});
        TrackManager::instance()->onBatchReport();
        TrackManager::instance()->onBatchReport();
        QCOMPARE(m_server->requests().size(), 0);
    }

    void reportUrlForCountry_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("primary");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("china") << "China" << true;
        QTest::newRow("upper") << "CHINA" << true;
        // Surrounding blanks and letter case are ignored.
        QTest::newRow("lower padded") << "  china " << true;
        QTest::newRow("chinese") << "中国" << true;
        QTest::newRow("chinese padded") << " 中国 " << true;
        QTest::newRow("other") << "United States" << false;
        // The whole name has to match, so a country that merely begins with "China" gets the
        // secondary address.
        QTest::newRow("prefix") << "Chinatown" << false;
    }
    void reportUrlForCountry()
    {
        QFETCH(QString, country);
        QFETCH(bool, primary);
        QCOMPARE(TrackManager::reportUrlForCountry(country),
                 m_server->url(primary ? kPrimaryPath : kSecondaryPath));
    }

    void countrySwitchesUploadAddress()
    {
        // The reply ends in a line break, while the event's ip below is expected without it.
        m_server->setReply("GET", kEchoPath, ScriptedReply::bytes("198.51.100.7\n", "text/plain"));
        ClientInfo::setPublicIpUrlForTesting(m_server->url(kEchoPath));
        TrackManager::init();
        // A new manager starts on the primary address. The first tick finds no country and moves
        // to the secondary one, which gives the first switch message.
        QCOMPARE(TrackManager::instance()->reportUrl(), m_server->url(kPrimaryPath));
        trackGameLaunch({});
        TrackManager::instance()->onBatchReport(); // no country yet: secondary
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->requests().last().path, QString(kSecondaryPath));
        QCOMPARE(loggedMessages().filter("[TrackManager] auto switch report url to:").size(), 1);

        ClientInfo::init();
        QTRY_COMPARE_WITH_TIMEOUT(ClientInfo::getCountry(), QString("中国"), 10000);
        // Recorded once the country is known, so this event carries the address and the city that
        // the first one lacked.
        trackGameLaunch({});
        // The first post has to be finished, because a tick during a running post sends nothing.
        QTRY_COMPARE_WITH_TIMEOUT(loggedMessages().filter("[Track] upload success, remove 1 records").size(), 1, 10000);
        TrackManager::instance()->onBatchReport();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(kPrimaryPath), 1, 10000);
        const QJsonObject event = postedEvents(m_server->requestsTo(kPrimaryPath).first())[0].toObject();
        QCOMPARE(event["ip"].toString(), QString("198.51.100.7"));
        QCOMPARE(event["city"].toString(), QString("上海"));
        // The country is unchanged, so this tick must not log another switch: one to the secondary
        // and one to the primary make two.
        TrackManager::instance()->onBatchReport();
        QCOMPARE(loggedMessages().filter("[TrackManager] auto switch report url to:").size(), 2);
    }

    void flushedEventSurvivesKill()
    {
        QProcess child;
        // The test program starts itself again in child mode, on this test's own folder.
        child.start(QCoreApplication::applicationFilePath(), {"--flush-child", m_appDir->path()});
        QVERIFY(child.waitForStarted(10000));
        QByteArray out;
        QDeadlineTimer deadline(30000);
        // The loop also ends when the child dies or the time runs out, so a broken child fails the
        // check below instead of hanging the run. The output may arrive in pieces and is therefore
        // collected.
        while (!out.contains("FLUSHED\n") && !deadline.hasExpired()
               && child.state() == QProcess::Running) {
            child.waitForReadyRead(500);
            out += child.readAllStandardOutput();
        }
        QVERIFY2(out.contains("FLUSHED\n"), out.constData());
        child.kill(); // SIGKILL, by the child's own id
        QVERIFY(child.waitForFinished(10000));
        // Ended by a signal, so no destructor ran in the child and nothing could be written on the
        // way out.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The child is gone by now, so this manager is the only user of the cache and finds the
        // row left behind.
        TrackManager::init();
        TrackManager::instance()->onBatchReport();
        QVERIFY(m_server->waitForRequests(1));
        const QJsonArray events = postedEvents(m_server->requests().first());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].toObject()["item_id"].toString(), QString("kill9"));
        CacheProbe probe;
        QTRY_COMPARE_WITH_TIMEOUT(probe.count(), 0, 10000);
    }

private:
    std::unique_ptr<TestAppDir> m_appDir;
    std::unique_ptr<StandInServer> m_server;
};

// The program needs its own main because it has two roles. Child mode is decided before an
// application object exists, since runFlushChild() creates its own and only one is allowed per
// process. The check for three arguments guarantees that the folder in argv[2] is there.
int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--flush-child") == 0)
        return runFlushChild(argc, argv);
    QCoreApplication app(argc, argv);
    TstTrackManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trackmanager.moc"
