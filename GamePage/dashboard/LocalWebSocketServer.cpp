/*
 * Accepts TCP connections on its own listener and passes them to a QWebSocketServer for the
 * upgrade. onTcpConnection asks m_guard about each one and keeps it in m_handshaking;
 * onNewConnection moves it to m_clients, which maps each client to the m_clock time it was last
 * heard. broadcastText writes to those clients, and onPingTick pings them and drops the silent
 * ones. A socket's owner changes with the upgrade, so the two containers also decide who deletes
 * it.
 */
#include "GamePage/dashboard/LocalWebSocketServer.h"

#include <QDebug>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

LocalWebSocketServer::LocalWebSocketServer(QObject *parent)
    : QObject(parent)
    , m_listener(new QTcpServer(this))
    , m_server(new QWebSocketServer(QStringLiteral("Kelto WebSocket Server"),
                                    QWebSocketServer::NonSecureMode, this))
    , m_guard(QStringLiteral("WS"), kMaxClients)
{
    // Started before any connection can arrive, since the times in m_clients are readings of this
    // clock.
    m_clock.start();
    connect(m_listener, &QTcpServer::newConnection, this, &LocalWebSocketServer::onTcpConnection);
    connect(m_server, &QWebSocketServer::newConnection, this, &LocalWebSocketServer::onNewConnection);
    connect(m_server, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *authenticator) {
                // m_pagePort is read at each handshake, so setPagePort may follow construction but
                // must come before the first page connects.
                const bool allowed = isPageOrigin(authenticator->origin(), m_pagePort);
                // The peer's address is not known here: any web page could
                // send this, so the origin is what the log is throttled by.
                if (!allowed)
                    m_guard.warn(authenticator->origin(), QStringLiteral("WS connection refused from origin %1")
                                                             .arg(authenticator->origin()));
                authenticator->setAllowed(allowed);
            });
    m_pingTimer.setInterval(kPingIntervalMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &LocalWebSocketServer::onPingTick);
    m_pingTimer.start();
}

LocalWebSocketServer::~LocalWebSocketServer()
{
    // The server-side sockets have no parent: without this they would leak,
    // connections still open.
    const QList<QWebSocket *> clients = m_clients.keys();
    m_clients.clear();
    for (QWebSocket *client : clients) {
        // Closing can emit disconnected, whose handler would schedule a second deletion and signal
        // a count from a half-destroyed object.
        disconnect(client, nullptr, this, nullptr);
        client->close(QWebSocketProtocol::CloseCodeGoingAway);
        delete client;
    }
}

bool LocalWebSocketServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_listener->listen(address, port)) {
        qWarning().noquote() << "WS listen failed:" << m_listener->errorString();
        return false;
    }
    qDebug().noquote().nospace() << "WS listening on " << address.toString() << ":" << m_listener->serverPort();
    return true;
}

quint16 LocalWebSocketServer::serverPort() const
{
    return m_listener->serverPort();
}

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
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it)
        it.key()->sendTextMessage(text);
}

void LocalWebSocketServer::setKeepAlive(int pingIntervalMs, int silenceTimeoutMs)
{
    // Applies to connected clients too, from the next tick. Silence is checked only on ticks: with
    // 10 s ticks and a 25 s timeout, a client last heard just after a tick is dropped on the third
    // tick after it.
    m_silenceTimeoutMs = silenceTimeoutMs;
    m_pingTimer.start(pingIntervalMs);
}

void LocalWebSocketServer::onTcpConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        if (!m_guard.admit(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Connected before the WebSocket's own reader, so a flood is cut off
        // before it is parsed and answered.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (!m_guard.charge(socket))
                socket->abort();
        });
        // Until its upgrade the socket is ours to delete; from then on its
        // WebSocket's.
        m_handshaking.insert(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_handshaking.remove(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // remove() is true only before the upgrade. Afterwards the socket belongs to its
            // WebSocket, and deleting it here as well would free it twice.
            if (m_handshaking.remove(socket))
                socket->deleteLater();
        });
        // The WebSocket server's own handshake time does not cover the
        // connections handed to it: one that never completes its handshake
        // would hold its slot for good.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket] {
            if (!m_handshaking.contains(socket))
                return;
            m_guard.warn(socket, QStringLiteral("no handshake in time"));
            socket->abort();
        });
        deadline->start(m_handshakeTimeoutMs);
        // Handed over last: the set entry, the handlers and the deadline must be in place before
        // the handshake is read.
        m_server->handleConnection(socket);
    }
}

void LocalWebSocketServer::onNewConnection()
{
    while (QWebSocket *client = m_server->nextPendingConnection()) {
        client->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
        // Both limits are needed: a message may be split over many frames, each of them small.
        client->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
        // Counts as heard on arrival, which gives a new client the full silence time before it can
        // be dropped.
        m_clients.insert(client, m_clock.elapsed());
        // The WebSocket does not expose its TCP socket, so the matching entry is found by the
        // peer's address and port. The loop ends right after the erase, which makes the iterator
        // invalid.
        for (auto it = m_handshaking.begin(); it != m_handshaking.end(); ++it) {
            if ((*it)->peerPort() == client->peerPort() && (*it)->peerAddress() == client->peerAddress()) {
                m_handshaking.erase(it);
                break;
            }
        }
        qDebug() << "WS client connected";
        const auto heard = [this, client] {
            // Looked up with find, because writing through operator[] would put a client already
            // removed back into the map.
            auto it = m_clients.find(client);
            if (it != m_clients.end())
                *it = m_clock.elapsed();
        };
        connect(client, &QWebSocket::pong, this, heard);
        connect(client, &QWebSocket::textFrameReceived, this, heard);
        connect(client, &QWebSocket::binaryFrameReceived, this, heard);
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.remove(client);
            // Deleted later, not here: the signal comes from the client itself, and onPingTick may
            // still be inside its abort().
            client->deleteLater();
            qDebug() << "WS client disconnected";
            emit signalClientCountChanged(m_clients.size());
        });
        emit signalClientCountChanged(m_clients.size());
    }
}

void LocalWebSocketServer::onPingTick()
{
    const qint64 now = m_clock.elapsed();
    // Dropping a client edits the set: walk a copy.
    const QList<QWebSocket *> clients = m_clients.keys();
    for (QWebSocket *client : clients) {
        // The client may have gone since the copy was made, and then has no time to compare.
        const auto it = m_clients.constFind(client);
        if (it == m_clients.cend())
            continue;
        if (now - it.value() >= m_silenceTimeoutMs) {
            const QString peer = kelto::dashboard::PeerGuard::addressKey(client->peerAddress());
            m_guard.warn(peer, QStringLiteral("WS client closed from %1: nothing heard for %2 s")
                                   .arg(peer)
                                   .arg(m_silenceTimeoutMs / 1000.0));
            client->abort();
            continue;
        }
        // The pong that answers this renews the client's time, so a page that sends nothing still
        // stays connected.
        client->ping();
    }
}
