#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSharedMemory;

namespace kelto::platform {
class InstanceLock;
}

// The start-up check that keeps one main program per user: a second start
// wakes the running one over its local server and ends; a start with
// "--restart" is let through once the restart lock can be taken.
namespace kelto::app {

inline constexpr char kRestartLockKey[] = "KELTOLUMRARestartKey";
inline constexpr char kInstanceLockFileName[] = "KELTOLUMRASingleInstance.lock";

struct SingleInstanceTiming
{
    int connectTimeoutMs = 500;
    int writeTimeoutMs = 300;
    int oldLockProbes = 10;
    int oldLockProbeIntervalMs = 100;
    int lockAttempts = 5;
    int lockAttemptIntervalMs = 80;
    // How long a start that finds the instance lock taken keeps trying to
    // reach the holder's wake-up server, which listens only once the holder's
    // window is built.
    int wakeUpRetryMs = 10000;
    int wakeUpRetryIntervalMs = 100;
    // How often a restart let through without the instance lock tries to
    // take it over.
    int takeOverIntervalMs = 200;
};

// Points `lock` at this user's restart lock: the key file lies in the user's
// runtime folder, so one user's restart never meets another user's lock (on
// this system a plain key would be shared by every user of the machine).
void useRestartLockKey(QSharedMemory &lock);

// The instance lock's file, in the user's runtime folder; empty when there is
// no such folder.
QString instanceLockPath();

// True when this process may go on starting. `instanceLock` (its file already
// set) is taken first and kept: while one start holds it, every other start
// without "--restart" only wakes the holder and ends, whatever the timing of
// the two. A start with "--restart" is let through without it while the old
// program still holds it (the restart lock guards that overlap); the caller
// takes it over once it is free. `restartLock` is the lock that a restarted
// process holds for its whole life; `serverName` is the running instance's
// local server; `showRestartingBox` tells the user that a restart is in
// progress.
bool checkSingleInstance(kelto::platform::InstanceLock &instanceLock, QSharedMemory &restartLock,
                         const QStringList &arguments, const QString &serverName,
                         const SingleInstanceTiming &timing, const std::function<void()> &showRestartingBox);

} // namespace kelto::app
