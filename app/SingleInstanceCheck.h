#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSharedMemory;

// The start-up check that keeps one main program per user: a second start
// wakes the running one over its local server and ends; a start with
// "--restart" is let through once the restart lock can be taken.
namespace kelto::app {

inline constexpr char kRestartLockKey[] = "KELTOLUMRARestartKey";

struct SingleInstanceTiming
{
    int connectTimeoutMs = 500;
    int writeTimeoutMs = 300;
    int oldLockProbes = 10;
    int oldLockProbeIntervalMs = 100;
    int lockAttempts = 5;
    int lockAttemptIntervalMs = 80;
};

// Points `lock` at this user's restart lock: the key file lies in the user's
// runtime folder, so one user's restart never meets another user's lock (on
// this system a plain key would be shared by every user of the machine).
void useRestartLockKey(QSharedMemory &lock);

// True when this process may go on starting. `restartLock` is the lock that
// a restarted process holds for its whole life; `serverName` is the running
// instance's local server; `showRestartingBox` tells the user that a restart
// is in progress.
bool checkSingleInstance(QSharedMemory &restartLock, const QStringList &arguments,
                         const QString &serverName, const SingleInstanceTiming &timing,
                         const std::function<void()> &showRestartingBox);

} // namespace kelto::app
