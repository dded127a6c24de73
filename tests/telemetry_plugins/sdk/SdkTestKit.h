#pragma once

// Shared by the device SDK tests: reports written as hex text, and waiting
// for a send's result.

#include "tests/fixtures/hid/FakeHidBus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>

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

// Sends until one returns `wanted`; false when none did within timeoutMs. A
// failure is told to one send only, so each result is looked at once (the
// QTRY macros run their expression once more at the end).
template <typename Send> bool sendsUntil(Send send, int wanted, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return int(send()) == wanted; }, timeoutMs);
}

} // namespace kelto::test
