#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto::platform {

namespace {

using Outcome = RegularFileRead::Outcome;

RegularFileRead refused(Outcome outcome, const QString &reason)
{
    RegularFileRead result;
    result.outcome = outcome;
    result.reason = reason;
    return result;
}

RegularFileRead refusedFor(int error)
{
    return refused(error == ENOENT ? Outcome::Missing : Outcome::Unreadable,
                   QString::fromLocal8Bit(std::strerror(error)));
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The type and size rule, on the name and again on what was opened.
bool acceptable(const struct stat &info, qint64 maxBytes, RegularFileRead *refusal)
{
    if (!S_ISREG(info.st_mode)) {
        *refusal = refused(Outcome::NotRegular, QStringLiteral("not a regular file"));
        return false;
    }
    if (info.st_size > maxBytes) {
        *refusal = refused(Outcome::TooBig,
                           QStringLiteral("%1 bytes, more than %2").arg(qint64(info.st_size)).arg(maxBytes));
        return false;
    }
    return true;
}

// A resource compiled into the program (":/..." for Qt) is in memory: nothing
// there can block, and only the size rule applies.
RegularFileRead readResource(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(Outcome::Missing, file.errorString());
    if (file.size() > maxBytes)
        return refused(Outcome::TooBig, QStringLiteral("%1 bytes, more than %2").arg(file.size()).arg(maxBytes));
    RegularFileRead result;
    result.bytes = file.readAll();
    result.outcome = Outcome::Read;
    return result;
}

} // namespace

RegularFileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    // What one QByteArray can hold.
    constexpr qint64 kLargest = std::numeric_limits<int>::max() - 64;
    if (maxBytes < 0 || maxBytes > kLargest)
        maxBytes = kLargest;
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maxBytes);
    const QByteArray native = QFile::encodeName(path);
    RegularFileRead refusal;
    struct stat info = {};
    // What is no regular file is not even opened: a FIFO's writer would take
    // the open for a reader.
    if (::stat(native.constData(), &info) != 0)
        return refusedFor(errno);
    if (!acceptable(info, maxBytes, &refusal))
        return refusal;
    // The name may have been swapped since: the open does not wait (as it
    // would on a FIFO), and the rule is checked again on what was opened.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return refusedFor(errno);
    if (::fstat(fd.get(), &info) != 0)
        return refusedFor(errno);
    if (!acceptable(info, maxBytes, &refusal))
        return refusal;

    RegularFileRead result;
    QByteArray &bytes = result.bytes;
    bytes.reserve(int(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refusedFor(errno);
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes)
            return refused(Outcome::TooBig, QStringLiteral("grew past %1 bytes").arg(maxBytes));
        bytes.append(buffer, int(n));
    }
    result.outcome = Outcome::Read;
    return result;
}

} // namespace kelto::platform
