#pragma once

#include <QString>

namespace kelto::platform {

// The folder of the user's Steam client: the "SteamPath" value that Steam
// keeps in ~/.steam/registry.vdf (its store of registry values on Linux), when
// that folder exists; otherwise the first existing one of ~/.steam/steam,
// ~/.local/share/Steam and the Flatpak client's folder. Empty when there is
// none. Never throws, never reports: a missing or broken file only means no
// value.
QString steamInstallPath();

// The "SteamPath" value of a registry.vdf file as written, or empty when the
// file is missing, unreadable or holds no such value, or is skipped as below.
QString steamPathFromRegistryFile(const QString &registryVdfPath);

// Steam's text files (registry.vdf, libraryfolders.vdf, app manifests) are a
// few KiB and nest a handful of blocks deep; these bounds leave them plenty
// of room and keep a file that is no Steam file from stalling the caller.
inline constexpr qint64 kMaxSteamFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxSteamFileNesting = 32;

// The text of one of Steam's files; empty when it is missing, and also when
// it is no regular file or is over kMaxSteamFileBytes, which is logged.
QString readSteamFile(const QString &path);
// Logs, once per file and run, that a Steam file was left unread and why:
// the game list reads the same files at every rebuild.
void logSkippedSteamFile(const QString &path, const QString &reason);

// Test seam: the home folder the search starts from (empty restores $HOME).
void setSteamHomeForTesting(const QString &home);

} // namespace kelto::platform
