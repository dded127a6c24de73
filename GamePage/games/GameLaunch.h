#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class GameListenThread;
class QObject;

// The launch step shared by every start button: start the game from its
// launch path, record the launch, and watch the game's process.
namespace kelto::games {

// The game page's source text of the launch record.
inline const QString kGamePageSource = QStringLiteral("游戏中心");

// Starts the game. A Steam launch path ("steam://rungameid/<digits>") goes to
// the desktop's URL handler; any other URL is refused; everything else is
// started as an executable, detached, without arguments. On failure shows
// the caller's popup and returns null: nothing recorded, no watch. On success
// records the launch and returns the started watch, a child of owner whose
// heartbeats are recorded on owner's thread.
GameListenThread *launchGame(const QString &launchPath, const QString &gameId, const QString &source,
                             QObject *owner, const std::function<void()> &showFailure);

// Test seam: stand-ins for the URL handler and the detached start (an empty
// function restores the real one).
using UrlOpener = std::function<bool(const QUrl &)>;
using DetachedStarter = std::function<bool(const QString &program)>;
void setLaunchersForTesting(UrlOpener openUrl, DetachedStarter startDetached);

} // namespace kelto::games
