#pragma once

#include <QLocalServer>
#include <QString>

class QLocalSocket;

namespace kelto::platform {

// Named local pipes between our own processes: sockets in a folder only the
// user may enter, and on each connection a check of who is on the other end
// (the kernel's peer credentials), so a pipe name is private to the user who
// runs the program.

// The folder of this user's pipes: $XDG_RUNTIME_DIR when it is a folder
// (not a link) of this user that no one else may enter; otherwise the folder
// "kelto-lumra-<uid>" in the temporary folder, created with mode 0700 and
// used only while it is this user's own (its mode is narrowed to 0700).
// Never the shared temporary folder itself: there another user's socket
// could answer. Empty, with the reason in *reason, when neither is usable;
// that reason is also logged, once.
QString localPipeFolder(QString *reason = nullptr);

// The address to listen on or connect to for a pipe name; empty when there
// is no usable folder.
QString localPipeAddress(const QString &name);

// Listens on the pipe, with access for the owner only. A socket file left by a
// process that died is removed first; one that a live server answers on is
// left alone, and the listen then fails. On failure *error says why.
bool listenLocalPipe(QLocalServer &server, const QString &name, QString *error = nullptr);

// Connects the (unconnected) socket to the pipe, and keeps the connection
// only when the server's process runs as this user; nothing is read before
// that is known. False, with *error, when no server answers or the server
// belongs to someone else (the socket then stays unconnected and emits
// nothing). Connected, the socket is in ConnectedState at once.
bool connectLocalPipe(QLocalSocket &socket, const QString &name, QString *error = nullptr);

// The user id of the process on the other end of a connected local socket,
// or -1 when the kernel cannot tell.
qint64 localPeerUserId(qintptr socketDescriptor);

// A pipe server that takes connections only from processes of this user; a
// connection from anyone else is closed before it is handed out, and the
// first such refusal is logged.
class LocalPipeServer : public QLocalServer
{
    Q_OBJECT
public:
    using QLocalServer::QLocalServer;

    int refusedConnections() const { return m_refused; }

protected:
    void incomingConnection(quintptr socketDescriptor) override;

private:
    int m_refused = 0;
};

} // namespace kelto::platform
