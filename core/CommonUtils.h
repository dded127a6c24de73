#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Free helpers shared by the pages of the main program. GUI thread only.
namespace kelto::utils {

// The client UUID: 36 lower-case characters in 8-4-4-4-12 form, kept in the
// native settings store ("Kelto" / "Kelto Lumra", value "clientUUID");
// created on first use.
QString generateClientUUID();
QString readClientUUID();                  // trimmed; empty when none is stored
bool writeClientUUID(const QString &uuid); // stored without error

// The whole of a regular file (a link to one counts), at most maxBytes long
// when maxBytes is not negative; empty on any failure. A device or FIFO is
// never opened: a path read from a cache may name /dev/zero or a FIFO, which
// would read without end or block.
QByteArray readFileBytes(const QString &path, qint64 maxBytes = -1);
// Replaces the file at path as a whole (written beside it, then renamed over
// it), creating its folder; true only when everything was written. Empty
// content and a path that names anything but a regular file are refused.
bool writeFileBytes(const QByteArray &content, const QString &path);

// The file name of the path with "_" + a new UUID inserted before its last suffix.
QString makeUniqueFileName(const QString &path);

// The installed version of a package, from "AppVersionInfo"; empty when none.
QString packageVersion(const QString &uid);
// Records the version number and name of a package just installed there.
void recordPackageVersion(const QString &uid, const QString &versionNumber, const QString &versionName);

// Formats with Qt's date-time syntax in the English (United States) locale.
QString formatDateTime(const QDateTime &dateTime, const QString &format);

// Asks every process of this user that runs the executable of that name in
// the application directory to end and waits up to waitMs; a copy installed
// elsewhere is left alone. True when they are all gone by then; otherwise
// they are killed (with their children) and the result is false.
bool killProcessByName(const QString &executableName, int waitMs);

} // namespace kelto::utils
