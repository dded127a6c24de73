/*
 * Starts a game from its launch path and, if that worked, records the launch and sets a
 * GameListenThread on it. The path's form decides between the URL handler and a detached process.
 * One JSON object serves both the launch record and the heartbeats, so the two carry the same game
 * details.
 */
#include "GamePage/games/GameLaunch.h"

#include "GamePage/games/GameListenThread.h"
#include "core/TrackEvents.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace kelto::games {

namespace {
UrlOpener g_openUrl;
DetachedStarter g_startDetached;

bool openUrl(const QUrl &url)
{
    // An empty std::function tests false, which selects the real opener.
    return g_openUrl ? g_openUrl(url) : QDesktopServices::openUrl(url);
}

bool startDetached(const QString &program)
{
    return g_startDetached ? g_startDetached(program) : QProcess::startDetached(program, {});
}

bool start(const QString &launchPath)
{
    const QString path = launchPath.trimmed();
    static const QRegularExpression steamUrl(QStringLiteral("^steam://rungameid/\\d+$"));
    if (steamUrl.match(path).hasMatch())
        return openUrl(QUrl(path, QUrl::TolerantMode));
    // Only Steam's own launch address is handed to the desktop: any other
    // address would let a stored setting open whatever handler it names.
    static const QRegularExpression anyUrl(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (path.contains(QLatin1String("steam://rungameid/")) || anyUrl.match(path).hasMatch()) {
        qWarning().noquote() << "launchGame: refused a launch address that is no Steam game:" << launchPath;
        return false;
    }
    if (path.isEmpty())
        return false;
    return startDetached(path);
}
} // namespace

GameListenThread *launchGame(const QString &launchPath, const QString &gameId, const QString &source,
                             QObject *owner, const std::function<void()> &showFailure)
{
    if (!start(launchPath)) {
        qWarning().noquote() << "launchGame: the game could not be started:" << gameId << launchPath;
        if (showFailure)
            showFailure();
        return nullptr;
    }
    const QJsonObject ext{
        {QStringLiteral("game_id"), gameId},
        {QStringLiteral("game_process_name"), launchPath},
        {QStringLiteral("game_source"), source},
        {QStringLiteral("device_auto_apply_num"), 0},
    };
    trackGameLaunch(ext);
    auto *watch = new GameListenThread(owner);
    // Has to come before start, because the thread reads the name and parameters without a lock.
    watch->setMonitorParam(launchPath, ext);
    // With owner as context, the lambda runs in owner's thread although the signal is emitted from
    // the watch, and the connection ends with owner.
    QObject::connect(watch, &GameListenThread::sigGameHeartbeat, owner,
                     [](const QJsonObject &heartbeat) { trackGameHeartbeat(heartbeat); });
    watch->start();
    return watch;
}

void setLaunchersForTesting(UrlOpener openUrl, DetachedStarter startDetached)
{
    g_openUrl = std::move(openUrl);
    g_startDetached = std::move(startDetached);
}

} // namespace kelto::games
