#pragma once

// Arranging and reading files in a test's own folders.

#include <QByteArray>
#include <QString>

namespace kelto::test {

// Writes content to path, creating its folder first; a file that does not open
// fails the running test.
void writeFile(const QString &path, const QByteArray &content);
// The same for use inside an assertion: true when every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes);
// The file's bytes; empty when it does not open.
QByteArray readAll(const QString &path);

} // namespace kelto::test
