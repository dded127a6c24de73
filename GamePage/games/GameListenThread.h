#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Watches one started game's process: emits a heartbeat every five minutes
// while it runs and sigGameExited once it is gone. Owned by the widget that
// started the game; destroying it stops and joins the watch at once (a stop
// wakes the wait between two checks).
class GameListenThread : public QThread
{
    Q_OBJECT

public:
    explicit GameListenThread(QObject *parent = nullptr);
    ~GameListenThread() override;

    // Chooses what to watch from the launch path; call once, before start.
    void setMonitorParam(const QString &launchPath, const QJsonObject &param);
    // Test seam: the wait between two checks and the heartbeat spacing.
    void setIntervals(int checkIntervalMs, qint64 heartbeatIntervalMs);

    // The lower-case process image watched; empty watches nothing.
    QString exeName() const { return m_exeName; }
    // Further names of the same game (its native Linux build), lower case.
    QStringList alternativeNames() const { return m_alternativeNames; }

    static bool parseSteamAppId(const QString &text, uint &appId);
    static bool isProcessRunning(const QString &name);

signals:
    void sigGameHeartbeat(QJsonObject heartbeatExt);
    void sigGameExited();

protected:
    void run() override;

private:
    bool anyRunning() const;
    void requestStop();

    std::atomic_bool m_stop{false};
    QString m_exeName;
    QStringList m_alternativeNames;
    QJsonObject m_param;
    int m_checkIntervalMs = 3000;
    qint64 m_heartbeatIntervalMs = 300 * 1000;
    QMutex m_wakeMutex;
    QWaitCondition m_wake;
};
