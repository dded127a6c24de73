#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>

class QWebSocket;
class QWebSocketServer;

// Carries the telemetry messages to the dashboard pages. Only pages served by
// our own page server may connect: a browser sends the page's origin, and any
// other web site a user visits could otherwise open this socket from the
// user's browser. Clients that send no origin are no browser page and are
// let in. Pages send nothing; a client that does is cut off beyond a few
// kilobytes.
class LocalWebSocketServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxClients = 32;
    static constexpr int kMaxIncomingBytes = 4096;

    explicit LocalWebSocketServer(QObject *parent = nullptr);
    ~LocalWebSocketServer() override;

    // Logs "WS listening on <address>:<port>" or "WS listen failed: <error>".
    bool listen(const QHostAddress &address, quint16 port);
    quint16 serverPort() const;

    // The port the pages are served from: an origin must name it.
    void setPagePort(quint16 port) { m_pagePort = port; }
    static bool isPageOrigin(const QString &origin, quint16 pagePort);

    void broadcastText(const QString &text);
    int clientCount() const { return m_clients.size(); }

signals:
    void signalClientCountChanged(int count);

private:
    void onNewConnection();

    QWebSocketServer *m_server;
    QSet<QWebSocket *> m_clients;
    quint16 m_pagePort = 0;
};
