/*
 * Collects analytics events in memory, moves them to an SQLite cache and posts them in batches as
 * JSON to an HTTP collector. track() only appends to m_queue; the timer tick writes that queue to
 * the cache, drops old rows, loads the oldest ones and posts them. The row ids travel with the
 * reply, and the rows are deleted only when the collector answers with success, so unsent events
 * survive a restart. m_mutex guards the queue and the report URL, and m_dbReady gates the database
 * work after opening. The test setters for the interval and the error log window must run before
 * init(), because the constructor reads them.
 */
#include "core/TrackManager.h"

#include "core/ClientInfo.h"
#include "core/TrackEvents.h"
#include "platform/AppPaths.h"
#include "platform/LogThrottle.h"

#include <kelto/BuildSettings.h>

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariantList>

#include <spdlog/spdlog.h>

namespace {

// The destructor removes the connection by this name, so it must match the one given to
// addDatabase().
constexpr char kConnectionName[] = "keltolumra_track_conn";
constexpr char kCacheFolder[] = "tmdata";
constexpr char kCacheFileName[] = "keltolumra_track_cache.db";
constexpr char kUploadPortAndPath[] = ":3012/api/upload/keltoLumraWebClientJsonList";
// Dynamic property that carries the row ids from uploadBatch() to onNetworkReplyFinished().
constexpr char kIdsProperty[] = "track_ids";
constexpr char kTimezone[] = "+08:00";
constexpr qint64 kDayMs = 86400000;
constexpr int kDefaultUploadTimeoutMs = 10000;
// SQLite's result codes for a file that is not, or no longer, a sound database.
constexpr char kSqliteCorrupt[] = "11";
constexpr char kSqliteNotADb[] = "26";

// AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, so an id held by a running
// upload cannot come to mean a newer event. openCache() compares the column names and their order
// with its own list: change both together, and note that existing caches with the former columns
// are then moved aside as damaged.
constexpr char kCreateSql[] =
    "CREATE TABLE IF NOT EXISTS track_events (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    ts_ms INTEGER NOT NULL,\n"
    "    json_text TEXT NOT NULL\n"
    ")";
constexpr char kInsertSql[] = "INSERT INTO track_events(ts_ms, json_text) VALUES (:ts, :json)";
// Keeps the rows with the highest ids. With a limit of 3 and ids 1 to 5, rows 1 and 2 go, sent or
// not.
constexpr char kTrimSql[] =
    "DELETE FROM track_events WHERE id NOT IN (\n"
    "    SELECT id FROM track_events ORDER BY id DESC LIMIT :limit\n"
    ")";
constexpr char kExpireSql[] = "DELETE FROM track_events WHERE ts_ms < :expire_ts";
constexpr char kLoadSql[] = "SELECT id, json_text FROM track_events ORDER BY id ASC LIMIT :limit";
// The id list is put in as text because one SQL placeholder binds a single value, not a list.
constexpr char kDeleteSql[] = "DELETE FROM track_events WHERE id IN (%1)";

// Set by init() and cleared by the destructor; atomic so that instance() can read it without a
// lock.
QAtomicPointer<TrackManager> g_instance;

// Shared by the whole process. The timeout is read for each post and the URL overrides at each
// tick, so changes to them reach a running manager.
struct UploadSettings
{
    QString primaryOverride;
    QString secondaryOverride;
    int intervalMs = 2000;
    int timeoutMs = kDefaultUploadTimeoutMs;
    int errorLogWindowMs = kelto::platform::LogThrottle::kWindowMs;
};
UploadSettings &uploadSettings()
{
    static UploadSettings settings;
    return settings;
}

// An empty override brings back the host from the build settings.
QString primaryUrl()
{
    const QString &o = uploadSettings().primaryOverride;
    return o.isEmpty() ? "http://" + QString::fromUtf8(kelto::build::kTrackPrimaryHost) + kUploadPortAndPath : o;
}
QString secondaryUrl()
{
    const QString &o = uploadSettings().secondaryOverride;
    return o.isEmpty() ? "http://" + QString::fromUtf8(kelto::build::kTrackSecondaryHost) + kUploadPortAndPath : o;
}

QJsonValue nullIfEmpty(const QString &s)
{
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

void TrackManager::setUploadUrlsForTesting(const QString &primary, const QString &secondary)
{
    uploadSettings().primaryOverride = primary;
    uploadSettings().secondaryOverride = secondary;
}

void TrackManager::setReportIntervalForTesting(int ms)
{
    uploadSettings().intervalMs = ms;
}

void TrackManager::setUploadTimeoutForTesting(int ms)
{
    uploadSettings().timeoutMs = ms;
}

void TrackManager::setUploadErrorLogWindowForTesting(int ms)
{
    uploadSettings().errorLogWindowMs = ms;
}

QString TrackManager::cacheFilePath()
{
    return kelto::platform::applicationDirPath() + "/" + kCacheFolder + "/" + kCacheFileName;
}

// The application object becomes the parent, so it must exist by now; when it deletes the manager,
// the destructor saves the queue. Further calls do nothing while a manager is published.
void TrackManager::init()
{
    if (g_instance.loadAcquire())
        return;
    auto *manager = new TrackManager(QCoreApplication::instance());
    if (!g_instance.testAndSetOrdered(nullptr, manager)) {
        delete manager;
        return;
    }
    // track() discards events until this is set, even though instance() can already return the
    // manager.
    manager->m_initialised = true;
    // With an interval of zero or less no tick is scheduled, and events wait in memory until
    // something else flushes them, at the latest the destructor.
    if (manager->m_reportIntervalMs > 0)
        manager->m_timer->start();
}

TrackManager *TrackManager::instance()
{
    return g_instance.loadAcquire();
}

TrackManager::TrackManager(QObject *parent) : QObject(parent)
{
    m_reportIntervalMs = uploadSettings().intervalMs;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_reportIntervalMs > 0 ? m_reportIntervalMs : 2000);
    connect(m_timer, &QTimer::timeout, this, &TrackManager::onBatchReport);
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &TrackManager::onNetworkReplyFinished);
    // Offline, a post fails on every tick (2 s): one line a minute per
    // collector, with the count, keeps the log readable and unrotated.
    m_uploadErrors = new kelto::platform::LogThrottle(QStringLiteral("%1 more failed uploads to %2"), this);
    m_uploadErrors->setWindow(uploadSettings().errorLogWindowMs);

    const QString path = cacheFilePath();
    // SQLite creates a missing database file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Qt allows a connection to be used only in the thread that created it, so every method that
    // touches m_db must run in the thread that called init().
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(kConnectionName));
    m_db.setDatabaseName(path);

    m_reportUrl = primaryUrl();
    // Made once per manager from the device id and the start time in milliseconds, so the events
    // of one run share it.
    m_sessionId = QStringLiteral("%1_%2").arg(ClientInfo::getDeviceId()).arg(nowMs());

    openDatabase();
    if (m_dbReady)
        cleanExpired();
}

// The published pointer is cleared only if it is this manager, so deleting an unpublished one
// leaves the other in place. The queue is flushed while the database is still open; no upload is
// tried, and the saved rows are left for the next run.
TrackManager::~TrackManager()
{
    // A late track() must find no manager rather than a dangling one.
    g_instance.testAndSetOrdered(this, nullptr);
    flushQueueToDb();
    m_timer->stop();
    if (m_db.isOpen())
        m_db.close();
    // The member must let go of the connection first, as removeDatabase() warns about a connection
    // that is still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QString::fromLatin1(kConnectionName));
}

// An empty damage text after a failure means the file itself was not found to be bad, for example
// when it could not be opened. It is then left where it is and m_dbReady is not set, so events
// stay in memory and nothing is uploaded.
void TrackManager::openDatabase()
{
    QString damage;
    if (openCache(damage) || damage.isEmpty())
        return;
    // A damaged cache would switch analytics off for every later run: keep the
    // file for inspection under another name and start an empty one.
    m_db.close();
    const QString path = m_db.databaseName();
    // The time down to milliseconds keeps the names apart, since QFile::rename() does not
    // overwrite an existing file.
    const QString aside = path + ".damaged-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss-zzz");
    if (!QFile::rename(path, aside)) {
        qWarning().noquote() << "[Track] cache damaged (" + damage + "), cannot move it aside:" << path;
        return;
    }
    // SQLite would apply a leftover journal of the old file to the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, aside + suffix);
    }
    qWarning().noquote() << "[Track] cache damaged (" + damage + "), moved aside to" << aside
                         << "; starting a fresh cache";
    // The old name is free now, so this creates an empty file and table. Success shows in
    // m_dbReady; a second failure is not followed by another attempt.
    openCache(damage);
}

// Opens, checks and prepares the cache, and sets m_dbReady only when all steps passed. On failure,
// damage is filled only if the content is at fault, which is what makes openDatabase() replace the
// file; other errors are just logged.
bool TrackManager::openCache(QString &damage)
{
    damage.clear();
    if (!m_db.open()) {
        qWarning() << "TrackManager db open failed:" << m_db.lastError().text();
        return false;
    }
    QSqlQuery check(m_db);
    // SQLite can open a file without reading it, so a file that is no database may show itself
    // only at this first real query.
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QString code = check.lastError().nativeErrorCode();
        if (code == QLatin1String(kSqliteCorrupt) || code == QLatin1String(kSqliteNotADb))
            damage = check.lastError().text();
        else
            qWarning() << "TrackManager db open failed:" << check.lastError().text();
        return false;
    }
    // A sound file gives the single row "ok"; otherwise the first problem reported becomes the
    // damage text.
    const QString verdict = check.next() ? check.value(0).toString() : QString();
    if (verdict != QLatin1String("ok")) {
        damage = verdict.isEmpty() ? QStringLiteral("integrity check gave no answer") : verdict;
        return false;
    }
    check.finish();
    QSqlQuery create(m_db);
    if (!create.exec(QString::fromLatin1(kCreateSql))) {
        qWarning() << "TrackManager create table failed:" << create.lastError().text();
        return false;
    }
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, whatever its columns, so they
    // are compared here before inserts rely on them. Value 1 of each table_info row is the column
    // name.
    QSqlQuery columns(m_db);
    QStringList names;
    if (columns.exec(QStringLiteral("PRAGMA table_info(track_events)"))) {
        while (columns.next())
            names.append(columns.value(1).toString());
    }
    if (names != QStringList{"id", "ts_ms", "json_text"}) {
        damage = "track_events has the columns " + names.join(',');
        return false;
    }
    m_dbReady = true;
    return true;
}

QString TrackManager::reportUrl() const
{
    QMutexLocker lock(&m_mutex);
    return m_reportUrl;
}

// Spaces around the name and the case of the English form do not matter: " china " gives the
// primary URL. Any other country, and an empty one, gives the secondary.
QString TrackManager::reportUrlForCountry(const QString &country)
{
    const QString c = country.trimmed();
    if (c == QStringLiteral("中国") || c.compare(QLatin1String("China"), Qt::CaseInsensitive) == 0)
        return primaryUrl();
    return secondaryUrl();
}

// Records the client's details as they are at the time of the event, not of the upload. The mutex
// is also held by flushQueueToDb() through its inserts, so a call can wait for a running flush.
void TrackManager::track(const QString &eventType, const TrackEventParams &params, const QJsonObject &ext)
{
    if (!m_initialised)
        return;
    QMutexLocker lock(&m_mutex);
    const qint64 t = nowMs();
    QJsonObject event;
    event["ext_json"] = ext;
    event["user_id"] = ClientInfo::getUserId();
    event["device_id"] = ClientInfo::getDeviceId();
    event["device_model"] = ClientInfo::getDeviceModel();
    event["device_brand"] = ClientInfo::getDeviceBrand();
    event["os"] = ClientInfo::getOs();
    event["os_type"] = ClientInfo::getOsType();
    event["app_version"] = ClientInfo::getAppVersion();
    event["app_build"] = ClientInfo::getAppBuild();
    event["channel"] = ClientInfo::getChannel();
    event["ip"] = ClientInfo::getIp();
    event["country"] = ClientInfo::getCountry();
    event["city"] = ClientInfo::getCity();
    event["timezone"] = QString::fromLatin1(kTimezone);
    event["network_type"] = ClientInfo::getNetworkType();
    event["carrier"] = ClientInfo::getCarrier();

    event["module_name"] = nullIfEmpty(params.module_name);
    event["module_id"] = nullIfEmpty(params.module_id);
    event["item_type"] = nullIfEmpty(params.item_type);
    event["item_id"] = nullIfEmpty(params.item_id);
    event["page_id"] = nullIfEmpty(params.page_id);
    event["page_name"] = nullIfEmpty(params.page_name);
    event["referrer"] = nullIfEmpty(params.referrer);
    event["prev_page_event_id"] = nullIfEmpty(params.prev_page_event_id);
    event["session_id"] = nullIfEmpty(m_sessionId);
    event["tracking_id"] = nullIfEmpty(params.tracking_id);
    event["step_index"] = nullIfEmpty(params.step_index);
    event["conversion_id"] = nullIfEmpty(params.conversion_id);

    // Values from the caller win: an ext with its own pluginUID keeps it and gains only
    // clientUuid.
    QJsonObject completed = event["ext_json"].toObject();
    if (!completed.contains("clientUuid"))
        completed["clientUuid"] = ClientInfo::getDeviceId();
    if (!completed.contains("pluginUID"))
        completed["pluginUID"] = ClientInfo::getChannel();
    event["ext_json"] = completed;

    event["event_type"] = eventType;
    // Fixed here and stored with the event, so an event that is posted again carries the same id.
    event["event_id"] = "evt_" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    event["event_time"] = QJsonValue(qint64(t));

    // The id is 0 until the insert gives the row its real one, which loadPendingBatch() reads
    // back.
    m_queue.append(PendingTrackEvent{0, event});

    // App start is logged with the ext as the caller passed it, without the two added defaults;
    // the short line below follows as well.
    if (eventType == AppConstants::kEventTypeAppStart) {
        spdlog::info("[TrackManager] track event: {}, extJson: {}", eventType.toStdString(),
                     QJsonDocument(ext).toJson(QJsonDocument::Compact).toStdString());
    }
    spdlog::info("[TrackManager] track event: {}", eventType.toStdString());
}

// The order matters: the URL is settled before the post, the flush lets events queued since the
// last tick join this batch, and expired rows go before the load so that they are not sent.
void TrackManager::onBatchReport()
{
    switchReportUrl();
    flushQueueToDb();
    cleanExpired();
    uploadBatch(loadPendingBatch(m_batchSize));
}

// A post already under way keeps its old URL; the change counts from the next uploadBatch().
void TrackManager::switchReportUrl()
{
    const QString country = ClientInfo::getCountry();
    QMutexLocker lock(&m_mutex);
    const QString url = reportUrlForCountry(country);
    if (url != m_reportUrl) {
        m_reportUrl = url;
        qDebug().noquote() << "[TrackManager] auto switch report url to:" << url;
    }
}

// Writes the whole queue in one transaction. The lock is held to the end, so no event can be
// appended between the inserts and the clearing of the queue, where it would be lost.
void TrackManager::flushQueueToDb()
{
    if (!m_dbReady)
        return;
    QMutexLocker lock(&m_mutex);
    if (m_queue.isEmpty())
        return;
    QSqlQuery insert(m_db);
    insert.prepare(QString::fromLatin1(kInsertSql));
    if (!m_db.transaction()) {
        qWarning() << "[Track] db transaction begin failed";
        return;
    }
    // Entries leave the queue only once the transaction committed, so a
    // failed insert loses nothing: the whole queue is tried again next tick.
    bool ok = true;
    for (const PendingTrackEvent &pending : qAsConst(m_queue)) {
        // The row gets the time of the event, not of the write, so expiry counts from when it
        // happened.
        insert.bindValue(":ts", qint64(pending.event.value("event_time").toDouble(0)));
        insert.bindValue(":json", QJsonDocument(pending.event).toJson(QJsonDocument::Compact));
        if (!insert.exec()) {
            qWarning() << "[Track] insert event failed:" << insert.lastError().text();
            ok = false;
            break;
        }
    }
    insert.finish();
    // If the second of three inserts fails, the rollback also removes the first row. Without it,
    // the next tick would store that event twice, as all three are still queued.
    if (ok && m_db.commit()) {
        m_queue.clear();
    } else {
        if (ok)
            qWarning() << "[Track] insert event failed:" << m_db.lastError().text();
        m_db.rollback();
    }
    // New rows enter only through this method, so trimming here is enough to hold the limit. The
    // oldest rows go first, even if they were never uploaded.
    QSqlQuery trim(m_db);
    trim.prepare(QString::fromLatin1(kTrimSql));
    trim.bindValue(":limit", m_maxDbRecords);
    if (!trim.exec())
        qWarning() << "[Track] trim db failed:" << trim.lastError().text();
}

void TrackManager::cleanExpired()
{
    if (!m_dbReady)
        return;
    QSqlQuery expire(m_db);
    expire.prepare(QString::fromLatin1(kExpireSql));
    // The product needs 64 bits: 25 days are already 2160000000 ms, more than a 32-bit int holds.
    // A row exactly at the limit stays.
    expire.bindValue(":expire_ts", nowMs() - qint64(m_retentionDays) * kDayMs);
    if (!expire.exec())
        qWarning() << "[Track] clean expire failed:" << expire.lastError().text();
}

// Returns up to limit of the oldest rows and leaves them in the cache; only a successful upload
// removes them. With a limit of 3 and rows 1 to 4, of which 2 is unreadable, the first pass finds
// 1 and 3 and deletes 2, and the second returns 1, 3 and 4.
QList<PendingTrackEvent> TrackManager::loadPendingBatch(int limit)
{
    QList<PendingTrackEvent> batch;
    if (!m_dbReady)
        return batch;
    // A row that is not a JSON object can never be sent; left in place it
    // would take a place of every batch until it ages out, so it goes now and
    // the batch is read again.
    for (;;) {
        batch.clear();
        QList<qint64> unreadable;
        QSqlQuery load(m_db);
        load.prepare(QString::fromLatin1(kLoadSql));
        load.bindValue(":limit", limit);
        if (!load.exec()) {
            qWarning() << "TrackManager load pending failed:" << load.lastError().text();
            return {};
        }
        while (load.next()) {
            const qint64 id = load.value(0).toLongLong();
            const QJsonDocument doc = QJsonDocument::fromJson(load.value(1).toByteArray());
            if (doc.isObject())
                batch.append(PendingTrackEvent{id, doc.object()});
            else
                unreadable.append(id);
        }
        if (unreadable.isEmpty())
            return batch;
        qWarning().noquote().nospace() << "[Track] drop " << unreadable.size()
                                       << " cached records that are not JSON objects";
        // Each further pass needs the bad rows gone. If the delete fails, the readable rows are
        // returned, as reading again would find the same ones and never end.
        if (!deleteUploaded(unreadable))
            return batch;
    }
}

void TrackManager::uploadBatch(const QList<PendingTrackEvent> &batch)
{
    const QString url = reportUrl();
    if (url.isEmpty() || batch.isEmpty())
        return;
    // One post at a time: a slow collector must not get the same rows again
    // every tick.
    if (m_inFlight)
        return;
    QJsonArray array;
    QVariantList ids;
    for (const PendingTrackEvent &pending : batch) {
        array.append(pending.event);
        ids.append(pending.id);
    }
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A stalled post is aborted and ends as an error, which clears m_inFlight; otherwise one
    // silent collector could hold back all later batches.
    request.setTransferTimeout(uploadSettings().timeoutMs);
    QNetworkReply *reply = m_network->post(request, QJsonDocument(array).toJson(QJsonDocument::Compact));
    // Sending the ids along means the handler deletes exactly the rows of this post, whatever was
    // added to the cache meanwhile.
    reply->setProperty(kIdsProperty, ids);
    m_inFlight = reply;
}

void TrackManager::onNetworkReplyFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Deletion is deferred because the reply is still in use here: its properties, status and URL
    // are read below.
    reply->deleteLater();
    // Cleared before the early returns, so that a failed post does not block the next one.
    if (reply == m_inFlight)
        m_inFlight = nullptr;
    QList<qint64> ids;
    for (const QVariant &v : reply->property(kIdsProperty).toList()) {
        bool ok = false;
        const qint64 id = v.toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    if (ids.isEmpty())
        return;
    // Only a 2xx means the collector took the rows: a redirect that is not
    // followed (a captive portal) or any other answer keeps them.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is 0 when no HTTP answer came. A 204 passes, while a 302 without a network error
    // is treated as a failure.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        const QString why = reply->error() != QNetworkReply::NoError
                                ? reply->errorString()
                                : QStringLiteral("HTTP status %1").arg(status);
        // Counted per host, so trouble with one collector does not hide the first message about
        // the other. The rows stay and are posted again at a later tick.
        m_uploadErrors->warn(reply->url().host(), QStringLiteral("[Track] upload network error: %1 remain %2 records")
                                                      .arg(why, QString::number(ids.size())));
        return;
    }
    deleteUploaded(ids);
    qDebug().noquote().nospace() << "[Track] upload success, remove " << ids.size() << " records";
}

// Serves both uploaded and unreadable rows. False means nothing was deleted, also for an empty
// list or a closed cache; loadPendingBatch() relies on it to end its loop.
bool TrackManager::deleteUploaded(const QList<qint64> &ids)
{
    if (!m_dbReady || ids.isEmpty())
        return false;
    // The list is built only from integers, never from text of the rows.
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    QSqlQuery del(m_db);
    // Ids 4, 5 and 9 give "IN (4,5,9)". An id that was trimmed or expired during the upload
    // matches no row and is no error.
    if (!del.exec(QString::fromLatin1(kDeleteSql).arg(parts.join(',')))) {
        qWarning() << "[Track] delete record failed:" << del.lastError().text();
        return false;
    }
    return true;
}
