#pragma once

#include <QString>

namespace kelto::gallery {

// Saves a picture of every page of the whole main window, in both
// languages, as <dir>/mainwindow_<language>_<index>_<page>.png. Every service
// address points at a closed local port, so nothing leaves the machine and
// the pages show their offline states. Returns the process exit code.
int saveWindowShots(const QString &dir);

} // namespace kelto::gallery
