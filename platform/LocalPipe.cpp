#include "platform/LocalPipe.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kelto::platform {

namespace {
constexpr int kProbeTimeoutMs = 1000;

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

QString localPipeAddress(const QString &name)
{
    // Qt creates the runtime folder with owner-only access when it is missing.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool listenLocalPipe(QLocalServer &server, const QString &name)
{
    const QString address = localPipeAddress(name);
    if (!someoneAnswers(address))
        QLocalServer::removeServer(address);
    // Not QLocalServer::UserAccessOption: Qt then binds elsewhere and renames
    // the socket into place, which replaces a live server's socket. The
    // folder already keeps others out; the socket's own mode says so too.
    if (!server.listen(address))
        return false;
    QFile::setPermissions(server.fullServerName(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace kelto::platform
