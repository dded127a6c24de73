#include "platform/ProcessControl.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace kelto::platform {

namespace {

struct ProcInfo
{
    qint64 pid = 0;
    qint64 parentPid = 0;
    char state = '?';
};

// Fields of /proc/<pid>/stat after the command name, which may itself hold
// blanks and parentheses.
bool readStat(qint64 pid, ProcInfo &info)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = stat.mid(close + 1).trimmed().split(' ');
    if (fields.size() < 2 || fields.at(0).isEmpty())
        return false;
    info.pid = pid;
    info.state = fields.at(0).at(0);
    info.parentPid = fields.at(1).toLongLong();
    return true;
}

bool isSameUser(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        // Real and effective user both ours: never signal anyone else's process.
        return ids.size() >= 2 && ids.at(0).toLongLong() == qint64(getuid())
               && ids.at(1).toLongLong() == qint64(getuid());
    }
    return false;
}

// The resolved path of the file the process runs; empty when unreadable.
QString executablePathOf(qint64 pid)
{
    // A bare readlink: this runs for every process on the machine while the
    // program starts, and QFile::symLinkTarget stats and resolves on top.
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return QString();
    QString target = QFile::decodeName(QByteArray(buffer, int(length)));
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) // replaced on disk while running
        target.chop(deleted.size());
    return target;
}

QString executableName(qint64 pid)
{
    const QString target = executablePathOf(pid);
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

// The path as the kernel reports a running file: symbolic links of the folder
// and of the file resolved. Works for a file that no longer exists too.
QString resolvedExecutablePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

// Every live process of this user but this one for which wanted(pid) holds.
// wanted runs first: it is the cheap test that rules out nearly every
// process, so stat and status are read only for the few it lets through.
template <typename Predicate>
QList<ProcInfo> ownProcessesWhere(Predicate wanted)
{
    QList<ProcInfo> result;
    const qint64 self = getpid();
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return result;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == self)
            continue;
        if (!wanted(pid))
            continue;
        ProcInfo info;
        if (!readStat(pid, info) || info.state == 'Z' || info.state == 'X')
            continue;
        if (!isSameUser(pid))
            continue;
        result.append(info);
    }
    ::closedir(proc);
    return result;
}

QList<ProcInfo> ownProcesses()
{
    return ownProcessesWhere([](qint64) { return true; });
}

template <typename Predicate>
QList<qint64> ownProcessIdsWhere(Predicate matches)
{
    QList<qint64> pids;
    const QList<ProcInfo> processes = ownProcessesWhere(matches);
    for (const ProcInfo &info : processes)
        pids.append(info.pid);
    return pids;
}

bool isAlive(qint64 pid)
{
    ProcInfo info;
    return readStat(pid, info) && info.state != 'Z' && info.state != 'X';
}

bool waitAllGone(const QList<qint64> &pids, int waitMs)
{
    QDeadlineTimer deadline(qMax(0, waitMs));
    for (;;) {
        bool anyAlive = false;
        for (qint64 pid : pids) {
            if (isAlive(pid)) {
                anyAlive = true;
                break;
            }
        }
        if (!anyAlive)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(qMin<qint64>(10, qMax<qint64>(1, deadline.remainingTime())));
    }
}

} // namespace

QList<qint64> findProcessesByName(const QString &executableNameToFind)
{
    if (executableNameToFind.isEmpty() || executableNameToFind.contains(QLatin1Char('/')))
        return {};
    return ownProcessIdsWhere([&](qint64 pid) { return executableName(pid) == executableNameToFind; });
}

QList<qint64> findProcessesByExecutable(const QString &executablePath)
{
    if (!QFileInfo(executablePath).isAbsolute())
        return {};
    const QString wanted = resolvedExecutablePath(executablePath);
    if (wanted.isEmpty())
        return {};
    return ownProcessIdsWhere([&](qint64 pid) { return executablePathOf(pid) == wanted; });
}

bool terminateProcessesByExecutable(const QString &executablePath, int waitMs, int forcedWaitMs)
{
    const QList<qint64> matches = findProcessesByExecutable(executablePath);
    if (matches.isEmpty())
        return true;
    for (qint64 pid : matches)
        ::kill(pid_t(pid), SIGTERM);
    if (waitAllGone(matches, waitMs))
        return true;

    // Forced: the ones left and every descendant of theirs, all of this user.
    const QList<ProcInfo> processes = ownProcesses();
    QSet<qint64> doomed;
    for (qint64 pid : matches) {
        if (isAlive(pid))
            doomed.insert(pid);
    }
    bool grew = true;
    while (grew) {
        grew = false;
        for (const ProcInfo &info : processes) {
            if (doomed.contains(info.parentPid) && !doomed.contains(info.pid)) {
                doomed.insert(info.pid);
                grew = true;
            }
        }
    }
    const QList<qint64> targets = doomed.values();
    for (qint64 pid : targets)
        ::kill(pid_t(pid), SIGKILL);
    waitAllGone(targets, forcedWaitMs);
    return false;
}

namespace {

// The part of a path after its last "/" or "\\".
const char *baseName(const char *path, std::size_t length)
{
    const char *base = path;
    for (std::size_t i = 0; i < length; ++i) {
        if (path[i] == '/' || path[i] == '\\')
            base = path + i + 1;
    }
    return base;
}

// Whether the process's argv[0], then its executable, has the program name.
// Plain system calls into stack buffers: most processes do not match, and
// the table is read every half second.
bool runsProgram(const char *pid, const QByteArray &name)
{
    char path[64];
    char buffer[4096];
    std::snprintf(path, sizeof(path), "/proc/%s/cmdline", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer) - 1);
        ::close(fd);
        if (got > 0) {
            buffer[got] = '\0'; // argv[0] ends at the first zero byte
            const std::size_t length = std::strlen(buffer);
            if (qstricmp(baseName(buffer, length), name.constData()) == 0)
                return true;
        }
    }
    std::snprintf(path, sizeof(path), "/proc/%s/exe", pid);
    const ssize_t got = ::readlink(path, buffer, sizeof(buffer) - 1);
    if (got <= 0)
        return false;
    buffer[got] = '\0';
    static const char deleted[] = " (deleted)"; // replaced on disk while running
    std::size_t length = std::size_t(got);
    if (length > sizeof(deleted) - 1
        && std::strcmp(buffer + length - (sizeof(deleted) - 1), deleted) == 0) {
        length -= sizeof(deleted) - 1;
        buffer[length] = '\0';
    }
    return qstricmp(baseName(buffer, length), name.constData()) == 0;
}

} // namespace

namespace {
bool openProcessTable(DIR **proc, bool *ok, int *errorNumber)
{
    if (ok)
        *ok = true;
    if (errorNumber)
        *errorNumber = 0;
    *proc = ::opendir("/proc");
    if (*proc)
        return true;
    if (ok)
        *ok = false;
    if (errorNumber)
        *errorNumber = errno;
    return false;
}

bool isPidEntry(const dirent *entry)
{
    return entry->d_name[0] >= '1' && entry->d_name[0] <= '9';
}

// The id the kernel gave last to a new process or thread (in our pid
// namespace), -1 when unknown. Unchanged between two looks: nothing started.
qint64 lastCreatedPid()
{
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[128];
    const ssize_t got = ::read(fd, buffer, sizeof(buffer) - 1);
    ::close(fd);
    if (got <= 0)
        return -1;
    buffer[got] = '\0';
    // "0.03 0.35 1.25 1/233 19879": the last field.
    const char *last = std::strrchr(buffer, ' ');
    if (!last)
        return -1;
    bool ok = false;
    const qint64 pid = QByteArray(last + 1).trimmed().toLongLong(&ok);
    return ok ? pid : -1;
}

// Gone since the listing, or a zombie: not running.
bool isRunning(qint64 pid)
{
    ProcInfo info;
    return readStat(pid, info) && info.state != 'Z' && info.state != 'X';
}
} // namespace

QList<qint64> findProcessesByProgramName(const QString &programName, bool *ok, int *errorNumber)
{
    QList<qint64> pids;
    DIR *proc = nullptr;
    if (!openProcessTable(&proc, ok, errorNumber))
        return pids;
    const QByteArray name = programName.toLocal8Bit();
    while (const dirent *entry = ::readdir(proc)) {
        if (name.isEmpty() || !isPidEntry(entry) || !runsProgram(entry->d_name, name))
            continue;
        const qint64 pid = QByteArray(entry->d_name).toLongLong();
        if (isRunning(pid))
            pids.append(pid);
    }
    ::closedir(proc);
    return pids;
}

ProgramWatch::ProgramWatch(const QString &programName)
    : m_name(programName.toLocal8Bit())
{
}

QList<qint64> ProgramWatch::scan(bool *ok, int *errorNumber)
{
    QList<qint64> pids;
    const bool fullPass = ++m_scansSinceFullPass >= kFullPassScans;
    if (fullPass)
        m_scansSinceFullPass = 0;
    // Read before the listing: a process that starts after it changes the
    // next look's value, so it is listed then.
    const qint64 lastPid = lastCreatedPid();
    const bool nothingStarted = lastPid >= 0 && lastPid == m_lastPid;
    m_lastPid = lastPid;
    if (nothingStarted && !fullPass && !m_anyMatch && m_youngLooksLeft == 0) {
        // Listing the table is most of an idle look's cost, and with no new
        // process, no match and none young it would read nothing.
        if (ok)
            *ok = true;
        if (errorNumber)
            *errorNumber = 0;
        return pids;
    }
    DIR *proc = nullptr;
    if (!openProcessTable(&proc, ok, errorNumber))
        return pids;
    ++m_generation;
    m_anyMatch = false;
    m_youngLooksLeft = 0;
    while (const dirent *entry = ::readdir(proc)) {
        if (m_name.isEmpty() || !isPidEntry(entry))
            continue;
        const qint64 pid = QByteArray(entry->d_name).toLongLong();
        const quint64 inode = entry->d_ino;
        auto it = m_seen.find(pid);
        if (it == m_seen.end() || it->inode != inode) {
            Seen fresh;
            fresh.inode = inode;
            fresh.youngScansLeft = kYoungScans;
            it = m_seen.insert(pid, fresh);
        }
        it->generation = m_generation;
        const bool read = fullPass || it->matches || it->youngScansLeft > 0;
        if (it->youngScansLeft > 0)
            --it->youngScansLeft;
        m_youngLooksLeft = std::max(m_youngLooksLeft, it->youngScansLeft);
        if (read) {
            it->matches = runsProgram(entry->d_name, m_name);
            if (it->matches && isRunning(pid))
                pids.append(pid);
        }
        m_anyMatch = m_anyMatch || it->matches;
    }
    ::closedir(proc);
    // Processes that have gone.
    for (auto it = m_seen.begin(); it != m_seen.end();) {
        if (it->generation != m_generation)
            it = m_seen.erase(it);
        else
            ++it;
    }
    return pids;
}

} // namespace kelto::platform
