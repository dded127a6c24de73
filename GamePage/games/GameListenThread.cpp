/*
 * Polls the process table from its own thread until the watched game is gone or a stop is
 * requested. setMonitorParam first turns the launch path into lower-case process names, which run
 * then checks at a fixed interval. The stop flag, mutex and wait condition together let the
 * destructor end a waiting thread without sitting out the interval.
 */
#include "GamePage/games/GameListenThread.h"

#include "GamePage/games/FlightGames.h"
#include "platform/ProcessControl.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRegularExpression>

GameListenThread::GameListenThread(QObject *parent)
    : QThread(parent)
{
}

GameListenThread::~GameListenThread()
{
    // The stop must precede the join, or wait would last as long as the game runs. A QThread must
    // not be destroyed while still running.
    requestStop();
    wait();
}

void GameListenThread::requestStop()
{
    // Setting the flag under the mutex means the wake-up cannot fall between run's last look at
    // the flag and its wait.
    QMutexLocker lock(&m_wakeMutex);
    m_stop = true;
    m_wake.wakeAll();
}

void GameListenThread::setIntervals(int checkIntervalMs, qint64 heartbeatIntervalMs)
{
    m_checkIntervalMs = checkIntervalMs;
    m_heartbeatIntervalMs = heartbeatIntervalMs;
}

void GameListenThread::setMonitorParam(const QString &launchPath, const QJsonObject &param)
{
    const QString path = launchPath.trimmed();
    m_param = param;
    // Clearing first means that an unparsable address or an unknown id leaves no name, and run
    // then ends without emitting sigGameExited.
    m_exeName.clear();
    m_alternativeNames.clear();
    qDebug().noquote() << "GameListenThread::setMonitorParam=========" + launchPath;
    if (path.startsWith(QLatin1String("steam://"), Qt::CaseInsensitive)) {
        uint appId = 0;
        if (!parseSteamAppId(path, appId)) {
            qDebug().noquote() << "steam路径解析失败";
            return;
        }
        const auto entry = kelto::games::kSteamGameExeTable.constFind(appId);
        if (entry == kelto::games::kSteamGameExeTable.constEnd()) {
            qDebug().noquote() << "steam路径，appid不在映射表中，跳过监测, appId:" << appId;
            return;
        }
        m_exeName = entry->toLower();
        for (const QString &name : kelto::games::kSteamNativeExeTable.value(appId))
            m_alternativeNames << name.toLower();
        qDebug().noquote() << "steam路径，查表成功，监测exe:" + m_exeName;
        return;
    }
    // The file name after the last separator of either kind: custom paths
    // may be written with Windows separators.
    const QString normalised = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "D:\Sims\X-Plane.exe" becomes "x-plane.exe". Without a separator lastIndexOf gives -1, so
    // the whole text is taken; a path ending in a separator gives an empty name and no watch.
    m_exeName = normalised.mid(normalised.lastIndexOf(QLatin1Char('/')) + 1).toLower();
}

bool GameListenThread::parseSteamAppId(const QString &text, uint &appId)
{
    static const QRegularExpression pattern(QStringLiteral("steam://rungameid/(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    // Digits beyond 32 bits, such as 4294967296, fail the conversion, and the caller's appId stays
    // unchanged.
    const uint id = match.captured(1).toUInt(&ok, 10);
    if (!ok)
        return false;
    appId = id;
    return true;
}

bool GameListenThread::isProcessRunning(const QString &name)
{
    if (name.isEmpty())
        return false;
    bool ok = false;
    int error = 0;
    const bool found = !kelto::platform::findProcessesByProgramName(name, &ok, &error).isEmpty();
    if (!ok)
        qWarning().noquote() << "GameListenThread: the process table cannot be read, errno" << error;
    return found;
}

bool GameListenThread::anyRunning() const
{
    if (isProcessRunning(m_exeName))
        return true;
    // The game counts as running while one of its names is found, so a native build keeps the
    // watch alive without the Windows image.
    for (const QString &name : m_alternativeNames) {
        if (isProcessRunning(name))
            return true;
    }
    return false;
}

void GameListenThread::run()
{
    if (m_exeName.isEmpty()) {
        qDebug().noquote() << "进程名称为空，跳过监测";
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 lastHeartbeat = 0;
    while (!m_stop) {
        if (!anyRunning()) {
            emit sigGameExited();
            break;
        }
        const qint64 now = clock.elapsed();
        // Counting starts at zero, so the first heartbeat comes after a full interval, not at
        // launch. With the defaults, checks run about 3 seconds apart and a heartbeat goes out on
        // the first check at or past 300000 ms.
        if (now - lastHeartbeat >= m_heartbeatIntervalMs) {
            QJsonObject heartbeat = m_param;
            heartbeat.insert(QStringLiteral("alive_status"), QStringLiteral("running"));
            heartbeat.insert(QStringLiteral("duration_minute"), 5);
            emit sigGameHeartbeat(heartbeat);
            lastHeartbeat = now;
        }
        // Taken only after the process check, so a stop request is not held up by it. The flag is
        // tested again under the lock because a stop may have arrived since the loop condition;
        // waiting then would miss its wake-up.
        QMutexLocker lock(&m_wakeMutex);
        if (!m_stop)
            m_wake.wait(&m_wakeMutex, static_cast<unsigned long>(m_checkIntervalMs));
    }
}
