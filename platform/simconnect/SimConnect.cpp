/*
 * Speaks the SimConnect client protocol over a non-blocking TCP socket. SimConnect_Open connects,
 * sends the Open packet and holds back the simulator's answer; the request calls build a body,
 * wrap it with the next send id and write it out; SimConnect_CallDispatch reads what has arrived
 * and hands each whole message to the callback. All state of a connection sits in
 * SimConnectConnection, which has no lock, so calls on one handle must not overlap. Once a
 * connection is dropped its handle only fails, and it still has to go to SimConnect_Close.
 */
#include "platform/simconnect/SimConnect.h"

#include "platform/simconnect/SimConnectConfig.h"
#include "platform/simconnect/SimConnectWire.h"

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace kelto::platform::simconnect;

namespace {

// Bounds of the calls that wait: the loopback simulator answers at once, a
// simulator on another machine of the LAN within a fraction of a second.
constexpr int kConnectTimeoutMs = 2000;
constexpr int kOpenAnswerTimeoutMs = 3000;
constexpr int kSendTimeoutMs = 1000;
// One dispatch call reads at most this much, so a flood cannot hold it.
constexpr std::size_t kMaxReadPerDispatch = 256 * 1024;

// The client retries every two seconds while the simulator is not there: say
// why once, and again only when the reason changes. The configuration and the
// connection each have their own reason.
enum class Topic { Config, Connection };

// An empty text logs nothing but clears the topic's memory, so the same problem is reported again
// if it returns after a success. The mutex is needed because the remembered texts are shared by
// the connecting threads.
void logProblem(Topic topic, const QString &text)
{
    static QMutex mutex;
    static QString last[2];
    QMutexLocker lock(&mutex);
    QString &previous = last[topic == Topic::Config ? 0 : 1];
    if (text == previous)
        return;
    previous = text;
    if (!text.isEmpty())
        qWarning().noquote() << "[SimConnect]" << text;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The owner of the calling thread wants it to end (QThread::requestInterruption):
// a wait gives up, so whoever waits for the thread is not held for seconds.
constexpr int kStopCheckMs = 10;

bool stopAsked()
{
    const QThread *thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}

// Waits for the socket to become ready for events, at most timeoutMs.
// Returns false on time-out, error or when the thread is asked to stop.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The wait is cut into slices of at most 10 ms so that a stop request is noticed soon.
        // With a 2000 ms bound and 1995 ms gone, the last slice is 5 ms. An interrupted poll just
        // goes round again with the time that is left.
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || stopAsked())
            return false;
        const int r = ::poll(&p, 1, std::min(left, kStopCheckMs));
        // Also true when poll reports an error or hang-up on the socket; the caller's next socket
        // call brings out the cause.
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

struct SimConnectConnection
{
    int fd = -1;
    PacketFramer framer{kRecvHeaderSize};
    std::vector<std::uint64_t> scratch; // 8-byte aligned copy of the message being handed out
    QByteArray held; // the Open answer, kept for the first dispatch
    std::uint32_t nextSendId = 1;
    bool gone = false;

    ~SimConnectConnection()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // Closes the socket but keeps the object, since the caller still holds the handle. Only the
    // first drop is logged, and an empty reason drops silently, as when the thread was asked to
    // stop.
    void drop(const QString &why)
    {
        if (!gone && !why.isEmpty())
            qWarning().noquote() << "[SimConnect]" << why;
        gone = true;
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    // Sends the whole packet or drops the connection. Part of a packet may already be on the wire
    // when sending fails, and anything sent after it would be read as the rest of that packet, so
    // the stream cannot be used again.
    bool send(const QByteArray &packet)
    {
        if (gone)
            return false;
        const char *data = packet.constData();
        std::size_t left = std::size_t(packet.size());
        while (left > 0) {
            // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would
            // end the process.
            const ssize_t n = ::send(fd, data, left, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                data += n;
                left -= std::size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The bound starts anew for each full socket buffer, so a large packet may take
                // longer than kSendTimeoutMs in all as long as some bytes keep moving.
                if (!waitFor(fd, POLLOUT, kSendTimeoutMs)) {
                    drop(stopAsked() ? QString()
                                     : QStringLiteral("the simulator takes no more data; connection dropped"));
                    return false;
                }
            } else {
                drop(QStringLiteral("sending failed: %1").arg(errnoText(errno)));
                return false;
            }
        }
        return true;
    }

    // Reads what is there without waiting, at most maxBytes. Returns false when
    // the other side has closed or the connection failed (what was read before
    // stays in the framer).
    bool readAvailable(std::size_t maxBytes)
    {
        char chunk[64 * 1024];
        std::size_t total = 0;
        // The bound is tested before each recv: at 256 KiB, four full chunks of 64 KiB end the
        // loop, and the rest stays in the socket for the next call.
        while (total < maxBytes) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                framer.append(chunk, std::size_t(n));
                total += std::size_t(n);
            } else if (n == 0) {
                return false;
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return true;
            } else {
                qWarning().noquote() << "[SimConnect] reading failed:" << errnoText(errno);
                return false;
            }
        }
        return true;
    }

    // The next whole message, copied where the SDK's structures may be read
    // in place. Null when none is complete.
    SIMCONNECT_RECV *nextMessage(std::uint32_t *size)
    {
        const char *bytes = framer.next(size);
        if (!bytes)
            return nullptr;
        // Rounds up to whole 8-byte words: a 20-byte message takes (20 + 7) / 8 = 3 words. The
        // buffer is reused, so the returned pointer holds only until the next message is fetched.
        scratch.resize((*size + 7) / 8);
        std::memcpy(scratch.data(), bytes, *size);
        return reinterpret_cast<SIMCONNECT_RECV *>(scratch.data());
    }

    QString brokenText() const
    {
        return QStringLiteral("message with impossible size %1 (allowed %2 to %3); connection dropped")
            .arg(framer.brokenSize())
            .arg(kRecvHeaderSize)
            .arg(kMaxPacketSize);
    }
};

namespace {

// Kept per thread, so a caller reads the outcome of its own last SimConnect_Open even while other
// threads are connecting.
thread_local kelto::platform::simconnect::OpenOutcome g_lastOpen;

// Connects without blocking for longer than the bound. -1 with problem set on
// failure; *nobodyListens when the address refused or did not answer.
int connectTo(const ServerAddress &server, QString *problem, bool *nobodyListens)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.port);
    if (::inet_pton(AF_INET, server.address.toLatin1().constData(), &addr.sin_addr) != 1) {
        *problem = QStringLiteral("address %1 is not IPv4").arg(server.address);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *problem = QStringLiteral("no socket: %1").arg(errnoText(errno));
        return -1;
    }
    const QString where = QStringLiteral("%1:%2").arg(server.address).arg(server.port);
    int r = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    if (r < 0 && errno == EINPROGRESS) {
        // A non-blocking connect has finished once the socket is writable, whether it worked or
        // not; SO_ERROR then tells which. Its value is put into errno so that late and immediate
        // failures share the branch below.
        if (!waitFor(fd, POLLOUT, kConnectTimeoutMs)) {
            ::close(fd);
            *problem = QStringLiteral("no answer from the simulator at %1").arg(where);
            *nobodyListens = true;
            return -1;
        }
        int error = 0;
        socklen_t len = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error != 0) {
            errno = error;
            r = -1;
        } else {
            r = 0;
        }
    }
    // A refusal counts as nobody listening, but other errors, such as an unreachable network, do
    // not. The socket is closed last because close may overwrite the errno that the message needs.
    if (r < 0) {
        *nobodyListens = errno == ECONNREFUSED;
        *problem = QStringLiteral("cannot connect to the simulator at %1: %2").arg(where, errnoText(errno));
        ::close(fd);
        return -1;
    }
    // Requests are small; without this the kernel could hold one back until earlier data is
    // acknowledged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// The fields carry no names on the wire, so their order and widths are the format. A null name is
// sent as an empty one.
QByteArray openBody(const char *name)
{
    QByteArray body;
    appendFixedString(body, QByteArray(name ? name : ""), kString256);
    appendU32(body, 0);
    body.append('\0');
    appendFixedString(body, QByteArray(kClientAlias), 3);
    appendU32(body, kClientVersionMajor);
    appendU32(body, kClientVersionMinor);
    appendU32(body, kClientBuildMajor);
    appendU32(body, kClientBuildMinor);
    return body;
}

} // namespace

SimConnectResult SimConnect_Open(SIMCONNECT_HANDLE *phSimConnect, const char *szName, void *,
                                 std::uint32_t, void *, std::uint32_t configIndex)
{
    if (!phSimConnect)
        return SIMCONNECT_E_FAIL;
    *phSimConnect = nullptr;

    const ConfigResult config = readConfig(configIndex);
    // A configuration problem does not stop the attempt: it is logged with the address that is
    // used in its place, and a clean read clears the topic.
    logProblem(Topic::Config, config.problem.isEmpty()
                                  ? QString()
                                  : QStringLiteral("%1; using %2 port %3")
                                        .arg(config.problem, config.server.address)
                                        .arg(config.server.port));

    QString problem;
    auto connection = std::make_unique<SimConnectConnection>();
    g_lastOpen = {config.server, false};
    connection->fd = connectTo(config.server, &problem, &g_lastOpen.nobodyListens);
    // A wait cut short by a stop request looks like a time-out to connectTo, so the flag is taken
    // back here; it would otherwise claim that nobody listens.
    g_lastOpen.nobodyListens = g_lastOpen.nobodyListens && !stopAsked();
    if (connection->fd < 0) {
        if (!stopAsked())
            logProblem(Topic::Connection, problem);
        return SIMCONNECT_E_FAIL;
    }
    if (!connection->send(clientPacket(kCallOpen, connection->nextSendId++, openBody(szName))))
        return SIMCONNECT_E_FAIL;

    // The simulator answers the Open packet before anything else: wait for that
    // first message and keep it for the first dispatch, as the SDK does.
    QElapsedTimer timer;
    timer.start();
    // The order of the checks matters: a message already received is judged before a closed
    // connection is reported, so an answer that arrives together with the close still gives its
    // reason. The first whole message decides, and whatever follows it stays in the framer for
    // dispatch. Each failing return frees the connection and its socket through the unique_ptr.
    for (;;) {
        const bool open = connection->readAvailable(kMaxPacketSize);
        std::uint32_t size = 0;
        if (SIMCONNECT_RECV *first = connection->nextMessage(&size)) {
            if (first->dwID == SIMCONNECT_RECV_ID_OPEN) {
                connection->held = QByteArray(reinterpret_cast<const char *>(first), int(size));
                break;
            }
            // The size is checked first because the exception code lies behind the header, and a
            // shorter message would be read past its end.
            if (first->dwID == SIMCONNECT_RECV_ID_EXCEPTION && size >= kRecvExceptionSize)
                logProblem(Topic::Connection, QStringLiteral("the simulator refused the connection (exception %1)")
                               .arg(readU32(reinterpret_cast<const char *>(first), kRecvHeaderSize)));
            else
                logProblem(Topic::Connection, QStringLiteral("the simulator answered with message kind %1 instead of Open")
                               .arg(first->dwID));
            return SIMCONNECT_E_FAIL;
        }
        if (connection->framer.broken()) {
            logProblem(Topic::Connection, connection->brokenText());
            return SIMCONNECT_E_FAIL;
        }
        if (!open) {
            logProblem(Topic::Connection, QStringLiteral("the simulator closed the connection before answering"));
            return SIMCONNECT_E_FAIL;
        }
        // One bound covers the whole answer, however many pieces it comes in: after 1200 ms, 1800
        // ms are left.
        const int left = kOpenAnswerTimeoutMs - int(timer.elapsed());
        if (left <= 0 || !waitFor(connection->fd, POLLIN, left)) {
            if (stopAsked())
                return SIMCONNECT_E_FAIL;
            logProblem(Topic::Connection, QStringLiteral("the simulator did not answer the Open request"));
            return SIMCONNECT_E_FAIL;
        }
    }
    // Forgets the last connection problem, so that losing the simulator later is logged even if
    // the reason is the same.
    logProblem(Topic::Connection, QString());
    *phSimConnect = connection.release();
    return SIMCONNECT_S_OK;
}

kelto::platform::simconnect::OpenOutcome kelto::platform::simconnect::lastOpenOutcome()
{
    return g_lastOpen;
}

SimConnectResult SimConnect_AddToDataDefinition(SIMCONNECT_HANDLE hSimConnect, std::uint32_t defineId,
                                                const char *datumName, const char *unitsName,
                                                std::uint32_t datumType, float epsilon,
                                                std::uint32_t datumId)
{
    if (!hSimConnect || !datumName)
        return SIMCONNECT_E_FAIL;
    QByteArray body;
    appendU32(body, defineId);
    appendFixedString(body, QByteArray(datumName), kString256);
    appendFixedString(body, QByteArray(unitsName ? unitsName : ""), kString256);
    appendU32(body, datumType);
    appendF32(body, epsilon);
    appendU32(body, datumId);
    // Success means that the packet was handed to the socket, not that the simulator accepted it.
    // The send id is used up even if sending fails.
    return hSimConnect->send(clientPacket(kCallAddToDataDefinition, hSimConnect->nextSendId++, body))
               ? SIMCONNECT_S_OK
               : SIMCONNECT_E_FAIL;
}

SimConnectResult SimConnect_RequestDataOnSimObject(SIMCONNECT_HANDLE hSimConnect, std::uint32_t requestId,
                                                   std::uint32_t defineId, std::uint32_t objectId,
                                                   std::uint32_t period, std::uint32_t flags,
                                                   std::uint32_t origin, std::uint32_t interval,
                                                   std::uint32_t limit)
{
    if (!hSimConnect)
        return SIMCONNECT_E_FAIL;
    QByteArray body;
    // The body is these eight words in exactly this order.
    for (std::uint32_t word : {requestId, defineId, objectId, period, flags, origin, interval, limit})
        appendU32(body, word);
    return hSimConnect->send(clientPacket(kCallRequestDataOnSimObject, hSimConnect->nextSendId++, body))
               ? SIMCONNECT_S_OK
               : SIMCONNECT_E_FAIL;
}

SimConnectResult SimConnect_CallDispatch(SIMCONNECT_HANDLE hSimConnect, DispatchProc pfcnDispatch,
                                         void *pContext)
{
    if (!hSimConnect || !pfcnDispatch || hSimConnect->gone)
        return SIMCONNECT_E_FAIL;
    SimConnectConnection &c = *hSimConnect;
    if (!c.held.isEmpty()) {
        // The held answer is emptied before the callback runs, so a dispatch called from inside
        // the callback would not deliver it twice.
        const QByteArray first = std::exchange(c.held, QByteArray());
        c.scratch.resize((std::size_t(first.size()) + 7) / 8);
        std::memcpy(c.scratch.data(), first.constData(), std::size_t(first.size()));
        pfcnDispatch(reinterpret_cast<SIMCONNECT_RECV *>(c.scratch.data()), std::uint32_t(first.size()),
                     pContext);
    }
    // A close seen here is acted on only after the loop below, so messages that arrived before it
    // still reach the callback. Each message is overwritten by the next one, so the callback must
    // copy what it wants to keep.
    const bool open = c.readAvailable(kMaxReadPerDispatch);
    std::uint32_t size = 0;
    while (SIMCONNECT_RECV *message = c.nextMessage(&size))
        pfcnDispatch(message, size, pContext);
    // Once a size is impossible, the start of the next message cannot be found, so the connection
    // is given up.
    if (c.framer.broken()) {
        c.drop(c.brokenText());
        return SIMCONNECT_E_FAIL;
    }
    if (!open) {
        if (c.framer.pending() > 0)
            c.drop(QStringLiteral("the connection ended inside a message (%1 bytes of it arrived); "
                                  "they were dropped")
                       .arg(c.framer.pending()));
        else
            c.drop(QStringLiteral("the simulator closed the connection"));
        return SIMCONNECT_E_FAIL;
    }
    return SIMCONNECT_S_OK;
}

SimConnectResult SimConnect_Close(SIMCONNECT_HANDLE hSimConnect)
{
    if (!hSimConnect)
        return SIMCONNECT_E_FAIL;
    // The destructor closes the socket if it is still open; nothing is sent to the simulator
    // first. The handle must not be used afterwards.
    delete hSimConnect;
    return SIMCONNECT_S_OK;
}
