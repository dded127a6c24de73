#pragma once

// What the home page needs from outside itself, in one place: the game
// launch step (the game page owns it), Steam's install folder (the platform
// owns it), opening a server-named page in the browser, and decoding a
// server's picture. Tests replace the first two.

#include <QByteArray>
#include <QPixmap>
#include <QString>

#include <functional>

class QWidget;

namespace kelto::homepage {

// One start of a game from the home page.
struct GameLaunchRequest
{
    QString launchPath; // "steam://rungameid/<id>" or an executable's path
    QString gameId;     // the game's name on the home page
    QString sourceText; // "我的游戏"
    QWidget *owner = nullptr; // parent of the watch thread, context of its heartbeat
    std::function<void()> showFailurePopup;
};
using GameLauncher = std::function<void(const GameLaunchRequest &)>;

// The source text of a launch from the own-games list.
inline const QString kMyGamesSource = QStringLiteral("我的游戏");

// Replaces the launch step (an empty function restores the default: the
// game page's launch step and process watch).
void setGameLauncher(GameLauncher launcher);
void launchGame(const GameLaunchRequest &request);

// Steam's install folder with "/" separators; empty when Steam is absent.
using SteamPathProvider = std::function<QString()>;
void setSteamPathProvider(SteamPathProvider provider);
QString steamInstallPath();

// The default game cover that start-up writes into the application directory.
QString defaultGameCoverPath();

// Opens a page address that a server named in the system browser, only when
// it is http or https with a host; anything else is refused and logged with
// the caller's tag. True when it was handed to the desktop.
bool openServerPage(const QString &address, const char *tag);

// A server's picture, decoded only when its header names a size within the
// limits below; null for anything else (undecodable, too large, empty).
inline constexpr int kMaxPictureSide = 8192;
inline constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;
QPixmap decodeServerPicture(const QByteArray &bytes);

} // namespace kelto::homepage
