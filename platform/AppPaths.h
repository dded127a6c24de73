#pragma once

#include <QString>

namespace kelto::platform {

// The application directory: the folder of the executable. Every path the
// program builds starts here, so tests can point it at a fresh folder.
QString applicationDirPath();

// Test seam: replaces the application directory for this process (empty
// restores the executable's folder).
void setApplicationDirPathForTesting(const QString &path);

} // namespace kelto::platform
