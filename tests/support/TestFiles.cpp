#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto::test {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FifoWithWriter::FifoWithWriter(const QString &path, const QByteArray &content)
    : m_path(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    m_valid = ::mkfifo(native.constData(), 0600) == 0;
    if (!m_valid)
        return;
    m_writer = std::thread([native, content] {
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC); // waits for a reader
        if (fd < 0)
            return;
        const ssize_t written = ::write(fd, content.constData(), size_t(content.size()));
        Q_UNUSED(written) // a reader that saw less fails its own test
        ::close(fd);
    });
}

FifoWithWriter::~FifoWithWriter()
{
    if (!m_valid)
        return;
    // A reader of our own, opened without waiting, releases a writer that
    // nobody else came to read from; its content fits the pipe's buffer.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    m_writer.join();
    if (fd >= 0)
        ::close(fd);
}

} // namespace kelto::test
