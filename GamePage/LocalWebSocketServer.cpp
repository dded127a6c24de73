/*
 * Accepts WebSocket clients up to a fixed number and sends each text to all of them. A connection
 * first passes the origin check during its handshake, then onNewConnection() either refuses it or
 * adds it to m_clients. That set is what broadcastText() goes through, and a client leaves it on
 * disconnecting. Changes in its size are announced by signalClientCountChanged().
 */
#include "GamePage/LocalWebSocketServer.h"

#include <QDebug>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

LocalWebSocketServer::LocalWebSocketServer(QObject *parent)
    : QObject(parent)
    , m_server(new QWebSocketServer(QStringLiteral("Kelto WebSocket Server"),
                                    QWebSocketServer::NonSecureMode, this))
{
    connect(m_server, &QWebSocketServer::newConnection, this, &LocalWebSocketServer::onNewConnection);
    connect(m_server, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *authenticator) {
                // m_pagePort is read at each handshake, so a port set after construction still
                // counts. The answer has to be given before this handler returns.
                const bool allowed = isPageOrigin(authenticator->origin(), m_pagePort);
                if (!allowed)
                    qWarning() << "WS connection refused from origin" << authenticator->origin();
                authenticator->setAllowed(allowed);
            });
}

LocalWebSocketServer::~LocalWebSocketServer()
{
    // The clients are the server's children; they must not report back here.
    for (QWebSocket *client : qAsConst(m_clients))
        disconnect(client, nullptr, this, nullptr);
}

bool LocalWebSocketServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server->listen(address, port)) {
        qWarning().noquote() << "WS listen failed:" << m_server->errorString();
        return false;
    }
    qDebug().noquote().nospace() << "WS listening on " << address.toString() << ":" << m_server->serverPort();
    return true;
}

quint16 LocalWebSocketServer::serverPort() const
{
    return m_server->serverPort();
}

// An empty origin passes, as clients other than browsers often send none. Otherwise, for page port
// 8080, an http origin with a host, port 8080 and no path passes, while https or port 8081 fails.
// An origin that names no port has port() -1 and cannot match. While pagePort is 0, only the empty
// origin passes.
bool LocalWebSocketServer::isPageOrigin(const QString &origin, quint16 pagePort)
{
    if (origin.isEmpty())
        return true;
    const QUrl url(origin, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("http") && !url.host().isEmpty()
           && url.path().isEmpty() && url.port() == pagePort && pagePort != 0;
}

void LocalWebSocketServer::broadcastText(const QString &text)
{
    for (QWebSocket *client : qAsConst(m_clients))
        client->sendTextMessage(text);
}

void LocalWebSocketServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied until it
    // returns null.
    while (QWebSocket *client = m_server->nextPendingConnection()) {
        if (m_clients.size() >= kMaxClients) {
            qWarning() << "WS client refused: already" << m_clients.size() << "connected";
            // A refused client never enters m_clients and gets no disconnect handler, so the count
            // stays as it was and the deletion is scheduled here.
            client->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too many clients"));
            client->deleteLater();
            continue;
        }
        client->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
        client->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
        m_clients.insert(client);
        qDebug() << "WS client connected";
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            // Removed before the signal, so that receivers get the count without this client.
            // deleteLater() keeps the socket alive until its own signal has finished.
            m_clients.remove(client);
            client->deleteLater();
            qDebug() << "WS client disconnected";
            emit signalClientCountChanged(m_clients.size());
        });
        emit signalClientCountChanged(m_clients.size());
    }
}
