#pragma once

#include <QString>

namespace kelto::platform {

// The application directory: the folder of the executable. Every path the
// program builds starts here, so tests can point it at a fresh folder.
QString applicationDirPath();

// Whether code may be loaded from, or written to, a place: it must lie
// inside root, and neither root nor anything between root and it may be a
// symbolic link, so its real place is inside root too. A file must be a
// regular file (no link, device or FIFO). Otherwise false, with the reason
// in *reason (when given).
bool isRegularFileInside(const QString &path, const QString &root, QString *reason = nullptr);
// The same rule for a folder, which is created (with its missing parents
// below root) when absent; nothing is created through a link.
bool makeFolderInside(const QString &path, const QString &root, QString *reason = nullptr);

// Test seam: replaces the application directory for this process (empty
// restores the executable's folder).
void setApplicationDirPathForTesting(const QString &path);

} // namespace kelto::platform
