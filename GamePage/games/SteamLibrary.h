#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the game page and the own-games list of the home page read from the
// Steam client's own files. Everything is read synchronously; a missing or
// unreadable file only leaves its part out.
namespace kelto::games {

// The library folders to search: the Steam folder itself, then every folder
// that steamapps/libraryfolders.vdf names, as written and in file order
// (repeats kept). Both layouts Steam has written are read: "path" entries
// inside numbered blocks, and the older numbered path values directly in the
// outer block. A missing or unreadable file leaves the Steam folder alone.
QStringList steamLibraryFolders(const QString &steamPath);

// The first library folder, in order, holding steamapps/appmanifest_<id>.acf
// that names an app id and a game name; empty when none does.
QString findSteamManifest(const QStringList &libraryFolders, uint appId);

// The installed Steam games as the own-games list finds them: the library
// folders above, each library's app manifests, and each game's cover in
// Steam's picture cache.
struct SteamGameEntry
{
    QString name;
    QString appId;      // decimal digits
    QString installDir; // <library>/steamapps/common/<folder>; collected, unused
};

// The capture of the first `"key"<blanks>"value"` in text, empty when none.
QString quotedValue(const QString &text, const QString &key);
// The games of every library the game page finds for steamPath (Steam's own
// folder, then those libraryfolders.vdf names, each once); Steam's shared
// redistributables, and manifests without a name or an id, are left out.
QList<SteamGameEntry> scanSteamLibraries(const QString &steamPath);
// The game's cover: the portrait library picture, else the capsule, else the
// first matching picture anywhere under the app's cache folder; empty if none.
QString steamCoverPath(const QString &steamPath, const QString &appId);
QString findCoverInFolder(const QString &folder);

inline const QString kSteamLaunchPrefix = QStringLiteral("steam://rungameid/");
inline bool isSteamLaunchPath(const QString &path)
{
    return path.contains(kSteamLaunchPrefix);
}

} // namespace kelto::games
