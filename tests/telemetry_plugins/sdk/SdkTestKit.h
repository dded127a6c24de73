#pragma once

// Shared by the device SDK tests: reports written as hex text.

#include "tests/fixtures/hid/FakeHidBus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelto::test {

// "67 E4 0C" padded with zeros to `length` bytes.
inline Bytes report(const char *hex, std::size_t length)
{
    const QByteArray head = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    Bytes out(head.begin(), head.end());
    out.resize(length, 0);
    return out;
}

inline QString hex(const Bytes &bytes)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())).toHex(' '));
}

inline QStringList hexList(const std::vector<Bytes> &reports)
{
    QStringList out;
    for (const Bytes &r : reports)
        out << hex(r);
    return out;
}

} // namespace kelto::test
