#include "platform/LocalPipe.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelto::platform {

namespace {
constexpr int kProbeTimeoutMs = 1000;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The hub asks for the address at every reconnection attempt: the same
// reason is logged once, not every few seconds.
void logOnce(const QString &text)
{
    static QMutex mutex;
    static QSet<QString> said;
    QMutexLocker lock(&mutex);
    if (!said.contains(text)) {
        said.insert(text);
        qWarning().noquote() << "[LocalPipe]" << text;
    }
}

// Whether path is a folder (not a link) of this user that no one else may
// enter. With narrow set, a folder of ours that others may enter is narrowed
// to 0700 first.
bool isPrivateFolder(const QString &path, bool narrow, QString *reason)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info{};
    if (::lstat(encoded.constData(), &info) != 0) {
        *reason = QStringLiteral("%1: %2").arg(path, errnoText(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *reason = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        *reason = QStringLiteral("%1 belongs to user %2, not to this user (%3)")
                      .arg(path)
                      .arg(info.st_uid)
                      .arg(::geteuid());
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        if (!narrow || ::chmod(encoded.constData(), 0700) != 0) {
            *reason = QStringLiteral("%1 may be entered by other users (mode %2)")
                          .arg(path)
                          .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
            return false;
        }
    }
    return true;
}

// A connection attempt to a local socket is answered or refused at once; the
// bound only guards against a server that accepts but never gets to it.
bool someoneAnswers(const QString &address)
{
    QLocalSocket probe;
    probe.connectToServer(address);
    const bool answered = probe.waitForConnected(kProbeTimeoutMs);
    probe.abort();
    return answered;
}
} // namespace

QString localPipeFolder(QString *reason)
{
    QString why;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The user's own runtime folder is the session's to set up: used as it is
    // or not at all.
    if (!runtime.isEmpty() && isPrivateFolder(runtime, false, &why))
        return runtime;
    const QString runtimeProblem = runtime.isEmpty() ? QStringLiteral("XDG_RUNTIME_DIR is not set") : why;

    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("kelto-lumra-%1").arg(::geteuid()));
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
        why = QStringLiteral("%1: %2").arg(own, errnoText(errno));
    } else if (isPrivateFolder(own, true, &why)) {
        return own;
    }
    const QString text = QStringLiteral("no private folder for the local pipes (%1; %2)").arg(runtimeProblem, why);
    logOnce(text);
    if (reason)
        *reason = text;
    return QString();
}

QString localPipeAddress(const QString &name)
{
    const QString folder = localPipeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

bool listenLocalPipe(QLocalServer &server, const QString &name, QString *error)
{
    QString reason;
    const QString folder = localPipeFolder(&reason);
    if (folder.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    const QString address = QDir(folder).filePath(name);
    if (!someoneAnswers(address))
        QLocalServer::removeServer(address);
    // Not QLocalServer::UserAccessOption: Qt then binds elsewhere and renames
    // the socket into place, which replaces a live server's socket. The
    // folder already keeps others out; the socket's own mode says so too.
    if (!server.listen(address)) {
        if (error)
            *error = server.errorString();
        return false;
    }
    QFile::setPermissions(server.fullServerName(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

qint64 localPeerUserId(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return -1;
    return qint64(peer.uid);
}

bool connectLocalPipe(QLocalSocket &socket, const QString &name, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QString reason;
    const QString folder = localPipeFolder(&reason);
    if (folder.isEmpty())
        return fail(reason);
    const QString address = QDir(folder).filePath(name);
    const QByteArray path = QFile::encodeName(address);
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof target.sun_path)
        return fail(QStringLiteral("%1: the path is too long for a local socket").arg(address));
    std::memcpy(target.sun_path, path.constData(), std::size_t(path.size()));

    // Connected here rather than by QLocalSocket, so the peer is known before
    // the socket can deliver a byte or a signal; the descriptor is handed
    // over only then.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(QStringLiteral("%1: %2").arg(address, errnoText(errno)));
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int connectError = errno;
        ::close(fd);
        return fail(QStringLiteral("%1: %2").arg(address, errnoText(connectError)));
    }
    const qint64 peer = localPeerUserId(fd);
    if (peer != qint64(::geteuid())) {
        ::close(fd);
        const QString text = QStringLiteral("%1 is served by user %2, not by this user (%3); not used")
                                 .arg(address)
                                 .arg(peer)
                                 .arg(::geteuid());
        logOnce(text);
        return fail(text);
    }
    if (!socket.setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(fd);
        return fail(QStringLiteral("%1: %2").arg(address, socket.errorString()));
    }
    return true;
}

void LocalPipeServer::incomingConnection(quintptr socketDescriptor)
{
    const qint64 peer = localPeerUserId(qintptr(socketDescriptor));
    if (peer == qint64(::geteuid())) {
        QLocalServer::incomingConnection(socketDescriptor);
        return;
    }
    // Closed before any byte is read from it or sent to it.
    ::close(int(socketDescriptor));
    if (m_refused++ == 0)
        qWarning().noquote() << "[LocalPipe]" << fullServerName() << "refused a connection of user" << peer
                             << "(only this user's processes may connect; further refusals are not logged)";
}

} // namespace kelto::platform
