#pragma once

#include <QByteArray>
#include <QString>

namespace kelto::platform {

// The whole of a regular file (a link to one counts), at most maxBytes long
// when maxBytes is not negative, in *bytes. A FIFO, a device or a folder is
// refused without being read: a path that others can place may name one,
// which would block the reader or read without end. It is looked at before
// it is opened and checked again once open, so a file swapped for a FIFO in
// between cannot block the open either. false, with the reason in *reason
// (when given), when the file is no regular file, does not open or is too
// large. A Qt resource path (":/...") reads the resource.
bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason = nullptr);

} // namespace kelto::platform
