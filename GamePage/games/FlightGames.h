#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The fixed catalogue of flight games. A game is named everywhere by its game
// key; the tile image path of a game carries the key, so tiles derive their
// key and Steam app id from it.
namespace kelto::games {

// Game key -> display name. Any other key reads as "".
extern const QHash<QString, QString> kFlightGameNames;
// Steam app id -> process image name that the watch looks for after a Steam
// launch (mixed case as the game names it). 244210 is no catalogue game; the
// home page's own-games list launches it through the same watch.
extern const QMap<uint, QString> kSteamGameExeTable;
// Steam app id -> names of native Linux builds of that game, watched as well
// as the table's Windows image so a native game is not reported as exited.
extern const QMap<uint, QStringList> kSteamNativeExeTable;

// The five keys in the default list order.
extern const QStringList kFlightGameKeys;
// List tile images, in the default list order.
extern const QStringList kGameListImages;
// Game key -> cover image of the detail area.
extern const QHash<QString, QString> kGameCoverImages;

// The first catalogue key that occurs (case-sensitive) in the path, or "".
QString gameKeyOfPath(const QString &path);
// The Steam app id of the first Steam game key in the path, else 0 ("p3d"
// included).
uint steamAppIdForGame(const QString &path);
// "steam://rungameid/<id>".
QString steamLaunchUrl(uint appId);

// The settings of the file "GamePageList".
QString customGamePathKey(const QString &gameKey);
QString steamGamePathKey(const QString &gameKey);
inline const QString kInstalledOrderKey = QStringLiteral("InstalledOrder");
inline const QString kUninstalledOrderKey = QStringLiteral("UninstalledOrder");
inline const QString kSortGuideDismissedKey = QStringLiteral("isGameSortGuideGIFEnabled");

} // namespace kelto::games
