#pragma once

#include <QByteArray>
#include <QString>

namespace kelto::platform {

// Reads files that others may have put in place, without waiting and within
// a size: only a regular file (a link to one is followed) is read. A FIFO, a
// device such as /dev/zero, a socket or a folder is refused without a read
// that could block or never end, and so is a file over the cap, also one that
// grows while it is read. A Qt resource path (":/...") reads the resource.
struct RegularFileRead
{
    enum class Outcome { Read, Missing, NotRegular, TooBig, Unreadable };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;  // the whole file when Read
    QString reason;    // why not, for a log line
    bool ok() const { return outcome == Outcome::Read; }
};

// maxBytes < 0 reads any size that fits in memory as one array.
RegularFileRead readRegularFile(const QString &path, qint64 maxBytes);

} // namespace kelto::platform
