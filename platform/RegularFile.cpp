/*
 * Loads a file into memory in steps that each can refuse it: type by name, open, type and size on
 * the open descriptor, then a bounded read. Resource paths branch off early to readResource, which
 * applies just the size limit. Failures pass through refuse, so a check can fill in the reason and
 * return false in one statement, and *bytes is empty after each of them.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto::platform {

namespace {
bool refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

QString notRegular(const QString &path)
{
    return QStringLiteral("%1 is not a regular file").arg(path);
}

QString tooLarge(const QString &path, qint64 maxBytes)
{
    return QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes);
}
bool readResource(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(reason, QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (maxBytes >= 0 && file.size() > maxBytes)
        return refuse(reason, tooLarge(path, maxBytes));
    *bytes = file.readAll();
    return true;
}
} // namespace

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    bytes->clear();
    // A resource compiled into the program (":/..." for Qt) is in memory:
    // nothing there can block.
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maxBytes, bytes, reason);
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // The type is looked at by name first because merely opening a device can already have an
    // effect on it.
    if (::stat(name.constData(), &status) != 0)
        return refuse(reason, QStringLiteral("%1: %2").arg(path, qt_error_string(errno)));
    if (!S_ISREG(status.st_mode))
        return refuse(reason, notRegular(path));
    // Non-blocking, so that even a FIFO put in its place since opens at once.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(reason, QStringLiteral("%1: %2").arg(path, qt_error_string(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(reason, QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    // From here the QFile owns fd and closes it on every return; before that, a failed open had to
    // close it by hand.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return refuse(reason, notRegular(path));
    if (maxBytes >= 0 && status.st_size > maxBytes)
        return refuse(reason, tooLarge(path, maxBytes));
    // A file that grew since it was looked at is still read no further.
    *bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes + 1);
    // One byte beyond the limit is asked for, so growth shows: with maxBytes 10, a file now 15
    // bytes long yields 11, and 11 > 10 refuses it instead of passing off a cut file as whole.
    if (maxBytes >= 0 && bytes->size() > maxBytes) {
        bytes->clear();
        return refuse(reason, tooLarge(path, maxBytes));
    }
    // A read error also ends the data early, so without this check a partial file would count as
    // complete.
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return refuse(reason, QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    return true;
}

} // namespace kelto::platform
