#include "GamePage/dashboard/LocalHttpServer.h"

#include <QDebug>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <QTimer>

namespace {
// The request line is buffered here until its line feed arrives.
const char *const kPendingProperty = "keltoRequestLine";

QByteArray replyBytes(const QByteArray &status, const QString &contentType, const QByteArray &body)
{
    QByteArray out;
    out.reserve(body.size() + 200);
    out += "HTTP/1.1 " + status + "\r\n";
    out += "Content-Type: " + contentType.toLatin1() + "; charset=utf-8\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    out += "Access-Control-Allow-Origin: *\r\n";
    out += "\r\n";
    out += body;
    return out;
}
} // namespace

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QTcpServer(parent)
    , m_guard(QStringLiteral("HTTP"), kMaxOpenConnections)
{
}

void LocalHttpServer::setWebRoot(const QString &path)
{
    m_webRoot = path;
}

QString LocalHttpServer::contentTypeFor(const QString &fileName)
{
    static const QList<QPair<QString, QString>> types = {
        {".html", "text/html"},  {".js", "application/javascript"}, {".css", "text/css"},
        {".json", "application/json"}, {".png", "image/png"},     {".svg", "image/svg+xml"},
        {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},           {".gif", "image/gif"},
    };
    for (const auto &type : types) {
        if (fileName.endsWith(type.first, Qt::CaseSensitive))
            return type.second;
    }
    return QStringLiteral("application/octet-stream");
}

void LocalHttpServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        // Only a vanished peer makes this fail, and a peer can do so at will.
        m_guard.warn(QStringLiteral("socket"),
                     QStringLiteral("HTTP connection refused: %1").arg(socket->errorString()));
        delete socket;
        return;
    }
    if (!m_guard.admit(socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Bytes after the request line are never read; without a bound Qt would
    // keep buffering whatever the peer sends until the deadline.
    socket->setReadBufferSize(kMaxRequestLineBytes);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that opens a connection and says nothing would hold its slot.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [this, socket] {
        m_guard.warn(socket, QStringLiteral("no request line or reply taken in time"));
        socket->abort();
    });
    deadline->start(m_firstLineTimeoutMs);
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (!m_guard.charge(socket)) {
        socket->abort();
        return;
    }
    QByteArray pending = socket->property(kPendingProperty).toByteArray() + socket->readAll();
    const int lineEnd = pending.indexOf('\n');
    if (lineEnd < 0) {
        if (pending.size() > kMaxRequestLineBytes) {
            m_guard.warn(socket, QStringLiteral("request line too long"));
            socket->abort();
            return;
        }
        socket->setProperty(kPendingProperty, pending);
        return;
    }
    socket->setProperty(kPendingProperty, QVariant());
    // From here the peer only has to take the reply, within a bound of its own.
    if (auto *deadline = socket->findChild<QTimer *>())
        deadline->start(kReplyTimeoutMs);
    if (pending.left(lineEnd).simplified().split(' ').size() < 2) {
        // No request target: nothing to answer.
        socket->disconnectFromHost();
        return;
    }
    // Anything after the request line (headers, a body, a second request) is
    // never read: each connection carries one reply.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    reply(socket);
}

void LocalHttpServer::reply(QTcpSocket *socket)
{
    QFile file(m_webRoot);
    if (file.open(QIODevice::ReadOnly)) {
        socket->write(replyBytes("200 OK", contentTypeFor(m_webRoot), file.readAll()));
        qDebug() << "HTTP 200:" << m_webRoot;
    } else {
        socket->write(replyBytes("404 Not Found", QStringLiteral("text/plain"), "404 Not Found"));
        qDebug() << "HTTP 404:" << m_webRoot;
    }
    socket->disconnectFromHost();
}
