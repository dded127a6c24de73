#pragma once

#include <QList>
#include <QString>

namespace kelto::platform {

// Processes of the current user whose executable file name is exactly
// `executableName` (no path). This process and zombies are never included.
QList<qint64> findProcessesByName(const QString &executableName);

// Processes of the current user that run the very file at `executablePath`
// (symbolic links resolved on both sides), also when that file was replaced
// on disk since the process started. A copy of the same program elsewhere is
// another program. This process and zombies are never included.
QList<qint64> findProcessesByExecutable(const QString &executablePath);

// Asks every process of findProcessesByExecutable to end (SIGTERM) and waits
// up to waitMs for them to go. True when all are gone in time (or none ran).
// Otherwise kills the ones left, with their child processes (SIGKILL), waits
// up to forcedWaitMs more and returns false. Never runs a shell; touches only
// this user's processes.
bool terminateProcessesByExecutable(const QString &executablePath, int waitMs, int forcedWaitMs = 300);

} // namespace kelto::platform

namespace kelto::platform {

// Processes of any user whose program is `programName`, compared without
// regard to (ASCII) letter case with the base name of argv[0] (the part after
// its last "/" or "\"; under Wine or Proton argv[0] is a Windows path), then
// with the file name of the executable. The kernel's short command name is
// never used: it is cut to 15 characters. `ok` turns false (with errno in `errorNumber`) when the
// process table cannot be read; the list is then empty.
QList<qint64> findProcessesByProgramName(const QString &programName, bool *ok = nullptr,
                                         int *errorNumber = nullptr);

} // namespace kelto::platform
