#pragma once

#include <QList>
#include <QString>

namespace kelto::platform {

// Processes of the current user whose executable file name is exactly
// `executableName` (no path). This process and zombies are never included.
QList<qint64> findProcessesByName(const QString &executableName);

// Asks every such process to end (SIGTERM) and waits up to waitMs for them to
// go. True when all are gone in time (or none ran). Otherwise kills the ones
// left, with their child processes (SIGKILL), waits up to forcedWaitMs more
// and returns false. Never runs a shell; touches only this user's processes.
bool terminateProcessesByName(const QString &executableName, int waitMs, int forcedWaitMs = 300);

} // namespace kelto::platform
