#pragma once

#include "GamePage/dashboard/PeerGuard.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// Carries the telemetry messages to the dashboard pages. Only pages served by
// our own page server may connect: a browser sends the page's origin, and any
// other web site a user visits could otherwise open this socket from the
// user's browser. Clients that send no origin are no browser page and are
// let in. Connections are taken at the TCP level first, so the per-address
// limit and the traffic budget of PeerGuard cover a handshake in progress
// too. Pages send nothing; a client that does is cut off beyond a few
// kilobytes per message. Every client is pinged every kPingIntervalMs and
// dropped when nothing (no pong, no message) came for kSilenceTimeoutMs: a
// phone that left the network holds no slot.
class LocalWebSocketServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxClients = 64;
    static constexpr int kMaxIncomingBytes = 4096;
    static constexpr int kHandshakeTimeoutMs = 5000;
    static constexpr int kPingIntervalMs = 10000;
    static constexpr int kSilenceTimeoutMs = 30000;

    explicit LocalWebSocketServer(QObject *parent = nullptr);
    // Closes and deletes every client.
    ~LocalWebSocketServer() override;

    // Logs "WS listening on <address>:<port>" or "WS listen failed: <error>".
    bool listen(const QHostAddress &address, quint16 port);
    quint16 serverPort() const;

    // The port the pages are served from: an origin must name it.
    void setPagePort(quint16 port) { m_pagePort = port; }
    static bool isPageOrigin(const QString &origin, quint16 pagePort);

    void broadcastText(const QString &text);
    int clientCount() const { return m_clients.size(); }
    QList<QWebSocket *> clients() const { return m_clients.keys(); }

    // Test seams: shorter keep-alive and handshake times.
    void setKeepAlive(int pingIntervalMs, int silenceTimeoutMs);
    void setHandshakeTimeout(int ms) { m_handshakeTimeoutMs = ms; }
    kelto::dashboard::PeerGuard &guard() { return m_guard; }

signals:
    void signalClientCountChanged(int count);

private:
    void onTcpConnection();
    void onNewConnection();
    void onPingTick();

    QTcpServer *m_listener;
    QWebSocketServer *m_server;
    kelto::dashboard::PeerGuard m_guard;
    QHash<QWebSocket *, qint64> m_clients; // when each was last heard, ms
    QSet<QTcpSocket *> m_handshaking;
    QElapsedTimer m_clock;
    QTimer m_pingTimer;
    int m_silenceTimeoutMs = kSilenceTimeoutMs;
    int m_handshakeTimeoutMs = kHandshakeTimeoutMs;
    quint16 m_pagePort = 0;
};
