#pragma once

#include <QString>
#include <QStringList>

// What the game page reads from the Steam client's own files.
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

} // namespace kelto::games
