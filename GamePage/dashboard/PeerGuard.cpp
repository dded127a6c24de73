/*
 * Limits how many connections are open, overall and per address, and how fast an address may send.
 * admit counts a socket in and starts its byte count, charge later takes newly received bytes from
 * the credit of its address, and forget counts it out again. Credit grows back with elapsed time,
 * worked out on access instead of by a timer. The connections of one address share one credit, so
 * opening another gains no extra traffic.
 */
#include "GamePage/dashboard/PeerGuard.h"

#include "platform/SocketTraffic.h"

#include <QTcpSocket>

namespace kelto::dashboard {

namespace {
// 65536 bytes per second over 4 seconds gives 262144 bytes, the largest burst an idle address can
// send before it is cut off.
constexpr double kFullCredit = double(PeerGuard::kBytesPerSecond) * PeerGuard::kBudgetSeconds;
}

PeerGuard::PeerGuard(const QString &serverName, int maxOpen, QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_maxOpen(maxOpen)
    , m_throttle(QStringLiteral("%1 more refused from %2"), this)
{
    m_clock.start();
}

QString PeerGuard::addressKey(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

PeerGuard::Peer &PeerGuard::peer(const QString &key)
{
    // Inserting or removing a peer can invalidate the returned reference, so callers must not
    // touch m_peers while they still use it.
    auto it = m_peers.find(key);
    if (it == m_peers.end())
        it = m_peers.insert(key, Peer{0, kFullCredit, m_clock.elapsed()});
    refill(*it);
    return *it;
}

void PeerGuard::refill(Peer &peer)
{
    const qint64 now = m_clock.elapsed();
    // Half a second adds 32768 bytes, capped at the full credit. Credit can be negative after a
    // large burst, and the address then stays refused until time has paid off the debt.
    peer.credit = qMin(kFullCredit, peer.credit + double(now - peer.refilledAt) * kBytesPerSecond / 1000.0);
    peer.refilledAt = now;
}

bool PeerGuard::admit(QTcpSocket *socket)
{
    // Runs before the limits are checked, so sockets that ended without a signal do not use up
    // slots.
    sweep();
    const QString key = addressKey(socket->peerAddress());
    // Addresses whose connections are gone and whose budget is whole again
    // need no record.
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        refill(*it);
        it = (it->open == 0 && it->credit >= kFullCredit) ? m_peers.erase(it) : std::next(it);
    }
    Peer &from = peer(key);
    QString refusal;
    if (m_open >= m_maxOpen)
        refusal = QStringLiteral("%1 open in all").arg(m_open);
    else if (from.open >= kMaxPerAddress)
        refusal = QStringLiteral("%1 already open from it").arg(from.open);
    else if (from.credit <= 0)
        refusal = QStringLiteral("it sent more than %1 KiB/s").arg(kBytesPerSecond / 1024);
    if (!refusal.isEmpty()) {
        // A new address refused because the overall cap is reached would otherwise leave a record
        // behind. The reference is dead after the removal, so the warning uses only local strings.
        if (from.open == 0 && from.credit >= kFullCredit)
            m_peers.remove(key);
        warn(key, QStringLiteral("%1 connection refused from %2: %3").arg(m_serverName, key, refusal));
        return false;
    }
    ++from.open;
    ++m_open;
    // Bytes that arrived before admission become the starting count and are not charged. A
    // negative reading, which charge treats as unavailable, starts from zero.
    const qint64 received = platform::tcpBytesReceived(socket->socketDescriptor());
    m_tracked.insert(socket, Tracked{socket, key, qMax<qint64>(0, received)});
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    return true;
}

int PeerGuard::openConnections()
{
    sweep();
    return m_open;
}

void PeerGuard::forget(QTcpSocket *socket)
{
    // Disconnection, destruction and sweep can all report the same socket; this lookup lets only
    // the first lower the counts. The pointer serves purely as a key, since the object may already
    // be half destroyed.
    const auto it = m_tracked.find(socket);
    if (it == m_tracked.end())
        return;
    --m_open;
    const auto from = m_peers.find(it->key);
    if (from != m_peers.end())
        --from->open;
    m_tracked.erase(it);
}

void PeerGuard::sweep()
{
    // Works on a copy of the keys because forget erases from m_tracked.
    const QList<QTcpSocket *> sockets = m_tracked.keys();
    for (QTcpSocket *socket : sockets) {
        const Tracked &tracked = m_tracked[socket];
        if (tracked.socket.isNull() || tracked.socket->state() == QAbstractSocket::UnconnectedState)
            forget(socket);
    }
}

bool PeerGuard::charge(QTcpSocket *socket)
{
    auto tracked = m_tracked.find(socket);
    if (tracked == m_tracked.end())
        return true;
    const qint64 received = platform::tcpBytesReceived(socket->socketDescriptor());
    if (received < 0)
        return true;
    Peer &from = peer(tracked->key);
    // With full credit, 300000 new bytes leave -37856: the socket is to be dropped, and its
    // address is admitted again after roughly 0.6 seconds.
    from.credit -= double(received - tracked->received);
    tracked->received = received;
    if (from.credit > 0)
        return true;
    warn(tracked->key, QStringLiteral("%1 connection closed from %2: it sent more than %3 KiB/s")
                           .arg(m_serverName, tracked->key)
                           .arg(kBytesPerSecond / 1024));
    return false;
}

void PeerGuard::warn(QTcpSocket *socket, const QString &what)
{
    const QString key = addressKey(socket->peerAddress());
    warn(key, QStringLiteral("%1 connection closed from %2: %3").arg(m_serverName, key, what));
}

void PeerGuard::warn(const QString &key, const QString &what)
{
    m_throttle.warn(key, what);
}

} // namespace kelto::dashboard
