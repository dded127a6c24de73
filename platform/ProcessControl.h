#pragma once

#include <QByteArray>
#include <QHash>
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

// The same look, made again and again for one program (the simulator watch
// looks twice a second). Reading every process's argv[0] and executable costs
// far more than listing the process table, so a process is read when it first
// shows, on each look while it is young (a launcher such as Wine sets argv[0]
// just after the start), and at a slow full pass; a match is read on every
// look. A look when no process has started since the last one, none is
// young and none matches lists nothing. Not thread-safe: one thread uses one
// watch.
class ProgramWatch
{
public:
    explicit ProgramWatch(const QString &programName);
    QList<qint64> scan(bool *ok = nullptr, int *errorNumber = nullptr);

    // Looks (of the caller's period) that a new process is read on.
    static constexpr int kYoungScans = 4;
    // Every this many looks each process is read again, whatever its age.
    static constexpr int kFullPassScans = 60;

private:
    struct Seen
    {
        quint64 inode = 0; // a new process under a reused pid has a new one
        int youngScansLeft = 0;
        bool matches = false;
        quint32 generation = 0;
    };
    QByteArray m_name;
    QHash<qint64, Seen> m_seen;
    quint32 m_generation = 0;
    int m_scansSinceFullPass = 0;
    qint64 m_lastPid = -1;    // the kernel's last new pid at the previous look
    bool m_anyMatch = false;  // a process listed last time runs the program
    int m_youngLooksLeft = 0; // looks on which a listed process is still young
};

} // namespace kelto::platform
