#include "platform/InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto::platform {

namespace {
QString systemError(const char *what, int error)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

InstanceLock::InstanceLock(const QString &path)
    : m_path(path)
{
}

InstanceLock::~InstanceLock()
{
    unlock();
}

void InstanceLock::setPath(const QString &path)
{
    if (path == m_path)
        return;
    unlock();
    m_path = path;
}

InstanceLock::Result InstanceLock::tryLock()
{
    if (isHeld())
        return Result::Held;
    m_error.clear();
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("no lock file");
        return Result::Failed;
    }
    // Close-on-exec: a child (the telemetry process, the crash handler)
    // holding our descriptor would keep the lock after we ended. No link is
    // followed and nothing waits on a FIFO someone put there.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        m_error = systemError("open", errno);
        return Result::Failed;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_error = QStringLiteral("not a regular file: ") + m_path;
        ::close(fd);
        return Result::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_fd = fd;
        return Result::Held;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return Result::Busy;
    m_error = systemError("flock", error);
    return Result::Failed;
}

void InstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    // Closing the only descriptor of our open file lets the lock go; the file
    // stays, since removing it would let a later start lock a new file while
    // a waiting one still locks the old.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace kelto::platform
