#pragma once

// The installed Steam games as the own-games list finds them: the library
// folders named in libraryfolders.vdf plus Steam's own folder, each
// library's app manifests, and each game's cover in Steam's picture cache.
// Everything is read synchronously; a missing or unreadable file only
// leaves its part out.

#include <QList>
#include <QString>
#include <QStringList>

namespace kelto::homepage {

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

} // namespace kelto::homepage
