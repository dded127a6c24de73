#pragma once

#include "core/TrackEventParams.h"
#include "core/TrackEvents.h" // the event helpers callers use

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct PendingTrackEvent
{
    qint64 id = 0; // cache row id; 0 while the event is only in memory
    QJsonObject event;
};

// The analytics service: events wait in memory, are written to a SQLite
// cache (tmdata/keltolumra_track_cache.db) every tick and posted in batches
// to the collector. Rows leave the cache only when the collector accepted
// them (a 2xx reply), when they age out or fall out of the newest rows kept,
// or when they can never be sent, so events survive network failures and
// restarts. A damaged cache file is kept under another name and replaced by
// an empty one. GUI thread only.
namespace kelto::platform {
class LogThrottle;
}

class TrackManager : public QObject
{
    Q_OBJECT
public:
    // Creates the instance (child of the application) and starts its timer;
    // later calls do nothing.
    static void init();
    // The running instance, or null before init and after destruction.
    static TrackManager *instance();

    ~TrackManager() override;

    // Builds one event and queues it; nothing before init.
    void track(const QString &eventType, const TrackEventParams &params, const QJsonObject &ext);

    QString sessionId() const { return m_sessionId; }
    QString reportUrl() const;
    bool isDbReady() const { return m_dbReady; }

    // Primary collector for clients in China ("中国", or "China" in any case),
    // the secondary one for everyone else.
    static QString reportUrlForCountry(const QString &country);

    static QString cacheFilePath();

    // Test seams: collector addresses, the timer period (0: the timer is not
    // started, tests call onBatchReport), the post's transfer timeout.
    static void setUploadUrlsForTesting(const QString &primary, const QString &secondary);
    static void setReportIntervalForTesting(int ms);
    static void setUploadTimeoutForTesting(int ms);
    // The window in which repeated upload failures are counted, not logged.
    static void setUploadErrorLogWindowForTesting(int ms);

public slots:
    void onBatchReport();
    void onNetworkReplyFinished(QNetworkReply *reply);

private:
    explicit TrackManager(QObject *parent);

    // Opens the cache; a damaged file is moved aside and a fresh one started.
    void openDatabase();
    // False when the cache is not usable; damage then says why the file is
    // not a sound cache, or stays empty when it merely cannot be opened.
    bool openCache(QString &damage);
    void switchReportUrl();
    void flushQueueToDb();
    void cleanExpired();
    QList<PendingTrackEvent> loadPendingBatch(int limit);
    void uploadBatch(const QList<PendingTrackEvent> &batch);
    bool deleteUploaded(const QList<qint64> &ids);

    mutable QMutex m_mutex;
    QList<PendingTrackEvent> m_queue;
    bool m_initialised = false;
    QString m_reportUrl;
    int m_retentionDays = 7;
    int m_maxDbRecords = 5000;
    int m_batchSize = 10;
    int m_reportIntervalMs = 2000;
    QString m_sessionId;
    QTimer *m_timer = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    kelto::platform::LogThrottle *m_uploadErrors = nullptr;
    QSqlDatabase m_db;
    bool m_dbReady = false;
    QNetworkReply *m_inFlight = nullptr; // at most one post at a time
};
