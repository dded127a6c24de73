#pragma once

// Arranging and reading files in a test's own folders.

#include <QByteArray>
#include <QString>

#include <thread>

namespace kelto::test {

// Writes content to path, creating its folder first; a file that does not open
// fails the running test.
void writeFile(const QString &path, const QByteArray &content);
// The same for use inside an assertion: true when every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes);
// The file's bytes; empty when it does not open.
QByteArray readAll(const QString &path);

// A FIFO at path whose writer sends content once a reader opens it, so code
// that wrongly opens a FIFO reads the content instead of blocking the test
// for ever. The destructor lets a writer still waiting go, and joins it.
class FifoWithWriter
{
public:
    FifoWithWriter(const QString &path, const QByteArray &content);
    ~FifoWithWriter();
    FifoWithWriter(const FifoWithWriter &) = delete;
    FifoWithWriter &operator=(const FifoWithWriter &) = delete;

    bool isValid() const { return m_valid; }

private:
    QString m_path;
    bool m_valid = false;
    std::thread m_writer;
};

} // namespace kelto::test
