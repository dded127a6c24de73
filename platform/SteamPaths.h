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
// file is missing, unreadable or holds no such value.
QString steamPathFromRegistryFile(const QString &registryVdfPath);

// Test seam: the home folder the search starts from (empty restores $HOME).
void setSteamHomeForTesting(const QString &home);

} // namespace kelto::platform
