#include "MainWidget/WakeUpChannel.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto::mainwidget {

namespace {

bool fileIdentity(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *device = quint64(info.st_dev);
    *inode = quint64(info.st_ino);
    return true;
}

QString systemError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Unique per server, also for several servers of one process.
QString ownSocketPath(const QString &path)
{
    static QAtomicInt counter;
    return path + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.')
           + QString::number(counter.fetchAndAddRelaxed(1));
}

constexpr int kProbeTimeoutMs = 500;

// A socket file that no server listens on any more refuses a connection at
// once. A live one accepts (also while its program is busy), and one whose
// backlog is full makes the attempt wait: neither counts as stale.
bool refusesConnections(const QString &socketPath)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(kProbeTimeoutMs)) {
        probe.abort();
        return false;
    }
    return probe.error() == QLocalSocket::ConnectionRefusedError;
}

// The socket files of servers that ended without closing (killed, crashed):
// their own files, and the link a publish left half done. Only sockets that
// refuse a connection go; a restarted program's server runs beside the old
// one's and stays.
void removeStaleSockets(const QString &path)
{
    const QFileInfo published(path);
    const QRegularExpression ownName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(published.fileName()) + QStringLiteral("\\.\\d+\\.\\d+(\\.link)?")));
    const QDir folder = published.dir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &entry : entries) {
        if (!ownName.match(entry).hasMatch())
            continue;
        const QString file = folder.filePath(entry);
        const QByteArray encoded = QFile::encodeName(file);
        struct stat info = {};
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (refusesConnections(file) && ::unlink(encoded.constData()) == 0)
            spdlog::info("[MainWidget] 已清理遗留的唤醒Socket文件：{}", entry.toStdString());
    }
}

} // namespace

QString singleInstanceServerPath()
{
    // Qt makes sure this folder is the user's own with mode 0700.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/"
           + QString::fromLatin1(kSingleInstanceServerName);
}

WakeUpServer::WakeUpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &WakeUpServer::newConnection);
}

WakeUpServer::~WakeUpServer()
{
    withdraw();
    m_server->close(); // removes our own socket file
}

bool WakeUpServer::listen(const QString &path)
{
    withdraw();
    m_server->close();
    m_error.clear();
    removeStaleSockets(path);
    const QString own = ownSocketPath(path);
    if (!m_server->listen(own)) {
        m_error = m_server->errorString();
        return false;
    }
    const QString link = own + QStringLiteral(".link");
    const QByteArray linkName = QFile::encodeName(link);
    ::unlink(linkName.constData());
    if (!fileIdentity(own, &m_device, &m_inode)) {
        m_error = systemError("stat");
    } else if (::link(QFile::encodeName(own).constData(), linkName.constData()) != 0) {
        m_error = systemError("link");
    } else if (::rename(linkName.constData(), QFile::encodeName(path).constData()) != 0) {
        m_error = systemError("rename");
        ::unlink(linkName.constData());
    } else {
        m_path = path;
        return true;
    }
    m_server->close();
    return false;
}

bool WakeUpServer::isListening() const
{
    return !m_path.isEmpty() && m_server->isListening();
}

QLocalSocket *WakeUpServer::nextPendingConnection()
{
    return m_server->nextPendingConnection();
}

void WakeUpServer::withdraw()
{
    if (m_path.isEmpty())
        return;
    quint64 device = 0;
    quint64 inode = 0;
    // A newer program (a restart) may have published its own socket since.
    if (fileIdentity(m_path, &device, &inode) && device == m_device && inode == m_inode)
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

} // namespace kelto::mainwidget
