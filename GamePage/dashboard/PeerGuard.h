#pragma once

#include "platform/LogThrottle.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;

namespace kelto::dashboard {

// What one of the dashboard's servers grants the hosts of a shared network:
// each address a few open connections (a phone needs one or two) within the
// server's overall cap, and an incoming-traffic budget averaged over a few
// seconds (a dashboard page sends almost nothing), so no neighbour can hold
// every slot or keep the GUI thread busy. Refusals and other warnings a peer
// can cause go to the log once per address per minute with a count.
class PeerGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxPerAddress = 4;
    static constexpr qint64 kBytesPerSecond = 64 * 1024;
    static constexpr int kBudgetSeconds = 4;

    // serverName starts every log line ("HTTP", "WS").
    PeerGuard(const QString &serverName, int maxOpen, QObject *parent = nullptr);

    // Counts the connected socket against its address until it is destroyed;
    // or, over a limit or with the address's budget spent, logs the refusal
    // and returns false: the caller then drops the socket.
    bool admit(QTcpSocket *socket);
    // Charges what the socket received since the last charge to its address.
    // False, with the closing logged, once the address has spent its budget:
    // the caller then drops the socket.
    bool charge(QTcpSocket *socket);
    // A warning about the peer of this socket, throttled per address.
    void warn(QTcpSocket *socket, const QString &what);
    void warn(const QString &key, const QString &what);

    int openConnections();
    int maxOpen() const { return m_maxOpen; }
    // An IPv4 peer seen through an IPv6 socket is the same host.
    static QString addressKey(const QHostAddress &address);

    platform::LogThrottle &throttle() { return m_throttle; }

private:
    struct Peer
    {
        int open = 0;
        double credit = double(kBytesPerSecond) * kBudgetSeconds; // bytes
        qint64 refilledAt = 0;                                      // ms
    };
    // An admitted socket. The WebSocket layer cuts a socket's signals before
    // it deletes it, so a socket is also let go when found gone or closed.
    struct Tracked
    {
        QPointer<QTcpSocket> socket;
        QString key;
        qint64 received = 0; // bytes already charged
    };
    Peer &peer(const QString &key);
    void refill(Peer &peer);
    void forget(QTcpSocket *socket);
    void sweep();

    QString m_serverName;
    int m_maxOpen;
    int m_open = 0;
    QHash<QString, Peer> m_peers;
    QHash<QTcpSocket *, Tracked> m_tracked;
    QElapsedTimer m_clock;
    platform::LogThrottle m_throttle;
};

} // namespace kelto::dashboard
