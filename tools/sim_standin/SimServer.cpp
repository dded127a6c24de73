/*
 * Plays the simulator's side of the SimConnect protocol on a loopback TCP port. Bytes from each
 * socket go through that client's framer, and handle() sends complete packets to the open,
 * definition or request handler, which record what the client asked for. A timer-driven tick()
 * advances the flight source and sends every open client the data its standing requests are due,
 * encoded from the shared current frame. A client must open before it may define or request, and
 * must define before it requests. Clients outlive their sockets for a while so that the JSON dump
 * can still show them.
 */
#include "tools/sim_standin/SimServer.h"

#include "platform/simconnect/SimConnect.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <cmath>
#include <cstring>

namespace kelto::standin {

using namespace kelto::platform::simconnect;

namespace {

constexpr std::uint32_t kOldestProtocol = 2;
// Disconnected clients beyond this number are deleted, oldest first, which bounds the memory and
// the size of the dump.
constexpr int kKeptPastClients = 20;

// Bytes of a fixed-length text datum type; 0 for any other type.
std::size_t textWidth(std::uint32_t type)
{
    switch (type) {
    case SIMCONNECT_DATATYPE_STRING8: return 8;
    case SIMCONNECT_DATATYPE_STRING32: return 32;
    case SIMCONNECT_DATATYPE_STRING64: return 64;
    case SIMCONNECT_DATATYPE_STRING128: return 128;
    case SIMCONNECT_DATATYPE_STRING256: return 256;
    case SIMCONNECT_DATATYPE_STRING260: return 260;
    default: return 0;
    }
}

bool isNumberType(std::uint32_t type)
{
    return type == SIMCONNECT_DATATYPE_INT32 || type == SIMCONNECT_DATATYPE_INT64 || type == SIMCONNECT_DATATYPE_FLOAT32
           || type == SIMCONNECT_DATATYPE_FLOAT64;
}

// One stream shared by the whole file. It buffers, so callers flush after each message to make it
// appear at once.
QTextStream &log()
{
    static QTextStream err(stderr);
    return err;
}

} // namespace

// rateHz must be above 0, as it is a divisor here and in tick().
SimServer::SimServer(std::unique_ptr<FlightSource> source, double rateHz, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_rate(rateHz), m_server(new QTcpServer(this))
{
    // Takes a first frame without moving time, so a one-time request that arrives before the first
    // tick has values to send.
    m_frame = m_source->advance(0.0);
    connect(m_server, &QTcpServer::newConnection, this, &SimServer::onNewConnection);
    m_timer.setTimerType(Qt::PreciseTimer);
    // The timer fires about twice per frame and tick() works out from the clock how many frames
    // are due. At 60 Hz that is floor(8.33) = 8 ms; at 1000 Hz the result would be 0, so 1 ms is
    // the least.
    m_timer.setInterval(std::max(1, int(std::floor(1000.0 / m_rate / 2.0))));
    connect(&m_timer, &QTimer::timeout, this, &SimServer::tick);
}

SimServer::~SimServer()
{
    qDeleteAll(m_clients);
}

// Accepts connections from this machine only. The clock starts here rather than in the
// constructor, so no frames fall due before the server listens. With port 0 the system picks one,
// which port() then reports.
bool SimServer::listen(std::uint16_t port, QString *error)
{
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = m_server->errorString();
        return false;
    }
    m_clock.start();
    m_timer.start();
    return true;
}

std::uint16_t SimServer::port() const
{
    return m_server->serverPort();
}

void SimServer::onNewConnection()
{
    // One signal can stand for several waiting connections, hence the loop.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *client = new Client;
        client->serial = m_nextSerial++;
        client->socket = socket;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_clients.append(client);
        // The lambdas hold the bare client pointer, so a client must not be deleted while it has a
        // socket. forgetOldClients() keeps to this by removing only those whose socket is null.
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client] { onDisconnected(client); });
        log() << "client " << client->serial << " connected\n";
        log().flush();
    }
}

void SimServer::onDisconnected(Client *client)
{
    if (!client->socket)
        return;
    log() << "client " << client->serial << " gone\n";
    log().flush();
    // This runs inside a signal of the socket itself, so the socket may only be deleted later,
    // from the event loop. The null pointer is what marks the client as gone everywhere else.
    client->socket->deleteLater();
    client->socket = nullptr;
    client->requests.clear();
    writeDump();
}

void SimServer::forgetOldClients()
{
    int gone = 0;
    // New clients are appended, so walking backwards meets the latest first and spares them: of 23
    // past clients the 3 oldest go. Removing at i does not shift the indexes still to be visited.
    for (int i = m_clients.size() - 1; i >= 0; --i) {
        if (m_clients[i]->socket == nullptr && ++gone > kKeptPastClients)
            delete m_clients.takeAt(i);
    }
}

void SimServer::onReadyRead(Client *client)
{
    if (!client->socket)
        return;
    const QByteArray bytes = client->socket->readAll();
    // TCP keeps no packet borders: one read can hold part of a packet or several. The framer
    // collects the bytes and next() yields the complete packets.
    client->framer.append(bytes.constData(), std::size_t(bytes.size()));
    std::uint32_t size = 0;
    while (const char *packet = client->framer.next(&size)) {
        handle(*client, packet, size);
        // Handling a packet can close the connection, as send() aborts on too large a backlog, and
        // onDisconnected() then clears the socket. The client object itself stays, so this check
        // is valid.
        if (!client->socket)
            return;
    }
    if (client->framer.broken()) {
        log() << "client " << client->serial << " sent a packet of impossible size "
              << client->framer.brokenSize() << "; closing\n";
        log().flush();
        client->socket->abort();
    }
}

void SimServer::handle(Client &client, const char *packet, std::uint32_t size)
{
    const std::uint32_t call = readU32(packet, 8);
    const std::uint32_t sendId = readU32(packet, 12);
    // All marker bits must be set for the packet to count as a client call; they are masked off
    // below to leave the call number. Failures are answered with the packet's send id, which tells
    // the client which call went wrong.
    if ((call & kClientCallMarker) != kClientCallMarker) {
        sendException(client, kExceptionError, sendId, 0);
        return;
    }
    switch (call & ~kClientCallMarker) {
    case kCallOpen:
        handleOpen(client, packet, size);
        return;
    case kCallAddToDataDefinition:
        if (client.opened)
            handleDefinition(client, packet, size, sendId);
        else
            sendException(client, kExceptionUnopened, sendId, 0);
        return;
    case kCallRequestDataOnSimObject:
        if (client.opened)
            handleRequest(client, packet, size, sendId);
        else
            sendException(client, kExceptionUnopened, sendId, 0);
        return;
    default:
        sendException(client, kExceptionError, sendId, 0);
        return;
    }
}

void SimServer::handleOpen(Client &client, const char *packet, std::uint32_t size)
{
    const std::uint32_t version = readU32(packet, 4);
    const std::uint32_t sendId = readU32(packet, 12);
    // The exact size is required before any field past the header is read; the other handlers do
    // the same, so their fixed offsets stay inside the packet.
    if (size != kOpenPacketSize) {
        sendException(client, kExceptionSizeMismatch, sendId, 0);
        return;
    }
    if (version < kOldestProtocol || version > kProtocolVersion) {
        log() << "client " << client.serial << " speaks protocol " << version << "; refused\n";
        log().flush();
        // Set before the exception goes out because send() stamps each message with
        // client.protocol. disconnectFromHost() below still lets the queued exception leave, which
        // abort() would throw away.
        client.protocol = kProtocolVersion;
        sendException(client, kExceptionVersionMismatch, sendId, 0);
        client.socket->disconnectFromHost();
        return;
    }
    client.protocol = version;
    client.opened = true;
    client.name = fixedString(packet + kClientHeaderSize, kString256);
    log() << "client " << client.serial << " opened as \"" << client.name << "\", protocol "
          << version << "\n";
    log().flush();

    QByteArray body;
    appendFixedString(body, "Stand-in flight simulator", kString256);
    for (std::uint32_t word : {kClientVersionMajor, kClientVersionMinor, kClientBuildMajor,
                               kClientBuildMinor, kClientVersionMajor, kClientVersionMinor,
                               kClientBuildMajor, kClientBuildMinor, 0u, 0u})
        appendU32(body, word);
    send(client, SIMCONNECT_RECV_ID_OPEN, body);
    writeDump();
}

// Adds one datum to a definition. The order of these calls is the order of the values in every
// data block, because encode() walks the list as it was built.
void SimServer::handleDefinition(Client &client, const char *packet, std::uint32_t size,
                                 std::uint32_t sendId)
{
    if (size != kAddToDataDefinitionPacketSize) {
        sendException(client, kExceptionSizeMismatch, sendId, 0);
        return;
    }
    const char *body = packet + kClientHeaderSize;
    Datum datum;
    const std::uint32_t defineId = readU32(body, 0);
    datum.name = fixedString(body + 4, kString256);
    datum.units = fixedString(body + 4 + kString256, kString256);
    datum.type = readU32(body, 4 + 2 * kString256);
    // Copied bytewise because a float at this place in the packet need not be aligned.
    std::memcpy(&datum.epsilon, body + 8 + 2 * kString256, sizeof datum.epsilon);
    datum.datumId = readU32(body, 12 + 2 * kString256);

    // Parameter numbers of the exception: 1 the definition, 2 the name, 3 the
    // units, 4 the type, as the simulator counts them.
    std::uint32_t badParameter = 0;
    const QByteArray upper = datum.name.trimmed().toUpper();
    if (upper == kNextWaypointVariable) {
        // The waypoint is text, so it needs one of the fixed-length string types; its units are
        // not checked. -2 marks it for encode(), which has no numeric index for it.
        if (textWidth(datum.type) == 0)
            badParameter = 4;
        else
            datum.variable = -2;
    } else {
        int index = -1;
        for (int i = 0; i < variables().size(); ++i) {
            if (variables().at(i).name == upper)
                index = i;
        }
        // An empty factor covers both an unknown unit and one that measures something else, such
        // as feet asked for in knots.
        const std::optional<double> factor =
            index >= 0 ? unitFactor(variables().at(index).unit, datum.units) : std::nullopt;
        // The checks run in this order, so just the first fault is reported: a wrong name hides a
        // wrong type.
        if (index < 0)
            badParameter = 2;
        else if (!factor)
            badParameter = 3;
        else if (!isNumberType(datum.type))
            badParameter = 4;
        else {
            datum.variable = index;
            datum.factor = *factor;
        }
    }
    if (badParameter != 0) {
        // A refused datum takes no place in the definition, so the next accepted one moves up. It
        // is kept apart for the dump.
        client.refused.append(datum);
        sendException(client, badParameter == 4 ? kExceptionDataError : kExceptionNameUnrecognized,
                      sendId, badParameter);
    } else {
        client.definitions[defineId].append(datum);
    }
    writeDump();
}

void SimServer::handleRequest(Client &client, const char *packet, std::uint32_t size,
                              std::uint32_t sendId)
{
    if (size != kRequestDataOnSimObjectPacketSize) {
        sendException(client, kExceptionSizeMismatch, sendId, 0);
        return;
    }
    const char *body = packet + kClientHeaderSize;
    Request request;
    request.requestId = readU32(body, 0);
    request.defineId = readU32(body, 4);
    request.objectId = readU32(body, 8);
    request.period = readU32(body, 12);
    request.flags = readU32(body, 16);
    request.origin = readU32(body, 20);
    request.interval = readU32(body, 24);
    request.limit = readU32(body, 28);
    // Only the id is stored with a request and the definition is looked up at each send, so a
    // datum added later appears in the blocks from then on.
    if (!client.definitions.contains(request.defineId)) {
        sendException(client, kExceptionUnrecognizedId, sendId, 2);
        return;
    }
    if (request.objectId != SIMCONNECT_OBJECT_ID_USER) {
        sendException(client, kExceptionUnrecognizedId, sendId, 3);
        return;
    }
    // Never cancels the request with this id. Once is answered right away from the current frame
    // and not stored. A repeating request replaces an earlier one with the same id, and its
    // counters with it.
    if (request.period == SIMCONNECT_PERIOD_NEVER) {
        client.requests.remove(request.requestId);
    } else if (request.period == SIMCONNECT_PERIOD_ONCE) {
        send(client, SIMCONNECT_RECV_ID_SIMOBJECT_DATA, encode(client, request));
    } else if (request.period > SIMCONNECT_PERIOD_SECOND) {
        sendException(client, kExceptionError, sendId, 4);
    } else {
        client.requests.insert(request.requestId, request);
    }
    writeDump();
}

QByteArray SimServer::encode(const Client &client, const Request &request) const
{
    const QList<Datum> datums = client.definitions.value(request.defineId);
    QByteArray body;
    appendU32(body, request.requestId);
    appendU32(body, 1); // the user's aircraft's object id
    appendU32(body, request.defineId);
    appendU32(body, request.flags);
    appendU32(body, 1); // entry number
    appendU32(body, 1); // out of
    appendU32(body, std::uint32_t(datums.size()));
    for (const Datum &datum : datums) {
        // A tagged block has the datum's id before each value, so the client can tell the values
        // apart without relying on their order.
        if (request.flags & SIMCONNECT_DATA_REQUEST_FLAG_TAGGED)
            appendU32(body, datum.datumId);
        if (datum.variable == -2) {
            appendFixedString(body, m_frame.nextWaypoint, textWidth(datum.type));
            continue;
        }
        double value = m_frame.values.value(datum.variable);
        const QByteArray &unit = variables().at(datum.variable).unit;
        // convert() is needed for temperatures, where datum.factor alone would miss the offset.
        value = convert(value, unit, datum.units).value_or(value * datum.factor);
        switch (datum.type) {
        case SIMCONNECT_DATATYPE_INT32:
            // Going through the signed type keeps negative values: -5 is sent as 0xFFFFFFFB.
            // lround() rounds halves away from zero, so 2.5 becomes 3.
            appendU32(body, std::uint32_t(std::int32_t(std::lround(value))));
            break;
        case SIMCONNECT_DATATYPE_INT64: {
            const std::int64_t v = std::llround(value);
            // The low half goes first, giving a little-endian 64-bit integer.
            appendU32(body, std::uint32_t(std::uint64_t(v) & 0xFFFFFFFFu));
            appendU32(body, std::uint32_t(std::uint64_t(v) >> 32));
            break;
        }
        case SIMCONNECT_DATATYPE_FLOAT32:
            appendF32(body, float(value));
            break;
        // Only FLOAT64 is left for this branch, as handleDefinition() turns other types away.
        default:
            appendF64(body, value);
            break;
        }
    }
    return body;
}

// Returns false once the request has had its last block and should be removed. everyFrame and
// secondDue tell which kinds of period end with this frame.
bool SimServer::serve(Client &client, Request &request, bool everyFrame, bool secondDue)
{
    const bool due = request.period == SIMCONNECT_PERIOD_SECOND ? secondDue : everyFrame;
    if (!due)
        return true;
    const std::uint64_t period = request.periods++;
    // origin periods are skipped first, then interval periods between sends. With origin 2 and
    // interval 1, periods 0 and 1 send nothing and 2, 4, 6 do.
    if (period < request.origin || (period - request.origin) % (std::uint64_t(request.interval) + 1) != 0)
        return true;
    QByteArray body = encode(client, request);
    // The comparison is byte for byte on the encoded block, so a change too small to alter a
    // rounded integer sends nothing. Skipped blocks do not count toward the limit.
    if ((request.flags & SIMCONNECT_DATA_REQUEST_FLAG_CHANGED) && body == request.last)
        return true;
    request.last = body;
    send(client, SIMCONNECT_RECV_ID_SIMOBJECT_DATA, body);
    ++request.sent;
    return request.limit == 0 || request.sent < request.limit;
}

void SimServer::tick()
{
    forgetOldClients(); // here, where no loop over the clients is running
    // Frames due by the clock since the start; a late timer catches up a
    // little, a long stall does not flood the clients.
    const auto due = std::uint64_t(double(m_clock.nsecsElapsed()) * 1e-9 * m_rate);
    std::uint64_t frames = due > m_frames ? due - m_frames : 0;
    // At 60 Hz this is 4 frames; at 2000 Hz it is 8, or 4 ms worth.
    const auto catchUp = std::max<std::uint64_t>(4, std::uint64_t(m_rate * 0.004));
    if (frames > catchUp) {
        // With 100 frames done and 160 due, the count jumps to 156 and 4 frames are run. The
        // source is not advanced for the skipped ones, so the flight is held up by a stall rather
        // than leaping ahead.
        m_frames = due - catchUp;
        frames = catchUp;
    }
    const auto framesPerSecond = std::max<std::uint64_t>(1, std::uint64_t(std::llround(m_rate)));
    for (; frames > 0; --frames) {
        // Once the limit is reached the flight stands still. 0 means no limit.
        if (m_frameLimit != 0 && m_framesServed >= m_frameLimit)
            return;
        // The step is always the nominal frame time, not the time measured, so an uneven timer
        // does not change the flight.
        m_frame = m_source->advance(1.0 / m_rate);
        ++m_frames;
        const bool secondDue = m_frames % framesPerSecond == 0;
        bool served = false;
        for (Client *client : qAsConst(m_clients)) {
            if (!client->socket || !client->opened)
                continue;
            for (auto it = client->requests.begin(); it != client->requests.end();) {
                served = true;
                if (serve(*client, it.value(), true, secondDue))
                    ++it;
                else
                    it = client->requests.erase(it);
            }
        }
        // Only frames during which an open client had a standing request count, so the limit does
        // not run down while nobody listens. The check at the top of the loop keeps the signal
        // from being sent again.
        if (served && ++m_framesServed == m_frameLimit) {
            emit signalFlightOver();
            return;
        }
    }
}

void SimServer::send(Client &client, std::uint32_t kind, const QByteArray &body)
{
    if (!client.socket)
        return;
    // A client that stopped reading is let go before its backlog eats the memory.
    constexpr qint64 kMaxBacklog = 16 * 1024 * 1024;
    if (client.socket->bytesToWrite() > kMaxBacklog) {
        log() << "client " << client.serial << " reads nothing; closing\n";
        log().flush();
        client.socket->abort();
        return;
    }
    // Before a client has opened its protocol is 0, and the server's own version is used.
    client.socket->write(recvMessage(kind, client.protocol ? client.protocol : kProtocolVersion, body));
}

// index is the number of the parameter at fault, or 0 when the call as a whole was refused.
void SimServer::sendException(Client &client, std::uint32_t exception, std::uint32_t sendId,
                              std::uint32_t index)
{
    QByteArray body;
    appendU32(body, exception);
    appendU32(body, sendId);
    appendU32(body, index);
    send(client, SIMCONNECT_RECV_ID_EXCEPTION, body);
}

void SimServer::sendQuit()
{
    for (Client *client : qAsConst(m_clients)) {
        if (!client->socket || !client->opened)
            continue;
        send(*client, SIMCONNECT_RECV_ID_QUIT, QByteArray());
        client->requests.clear();
        client->socket->disconnectFromHost(); // after what is queued has gone out
    }
    log() << "quit sent\n";
    log().flush();
}

// Cuts the connections without a quit message and discards what is still queued, unlike
// sendQuit().
void SimServer::dropClients()
{
    for (Client *client : qAsConst(m_clients)) {
        if (client->socket)
            client->socket->abort();
    }
}

// Pushes queued bytes out without the event loop. The timeout applies to each client in turn, so
// the whole call can block for several times timeoutMs.
void SimServer::flush(int timeoutMs)
{
    for (Client *client : qAsConst(m_clients)) {
        if (client->socket && client->socket->bytesToWrite() > 0)
            client->socket->waitForBytesWritten(timeoutMs);
    }
}

// Rewrites the whole file whenever a client opens, defines, requests or leaves, so it reflects the
// state after that step.
void SimServer::writeDump()
{
    if (m_dumpPath.isEmpty())
        return;
    auto datumsJson = [](const QList<Datum> &datums) {
        QJsonArray list;
        for (const Datum &d : datums) {
            list.append(QJsonObject{{"name", QString::fromUtf8(d.name)},
                                    {"units", QString::fromUtf8(d.units)},
                                    {"type", double(d.type)},
                                    {"epsilon", double(d.epsilon)},
                                    {"datumId", double(d.datumId)}});
        }
        return list;
    };
    QJsonArray clients;
    for (const Client *client : qAsConst(m_clients)) {
        QJsonObject definitions;
        for (auto it = client->definitions.cbegin(); it != client->definitions.cend(); ++it)
            definitions.insert(QString::number(it.key()), datumsJson(it.value()));
        QJsonArray requests;
        for (const Request &r : client->requests) {
            requests.append(QJsonObject{{"requestId", double(r.requestId)},
                                        {"defineId", double(r.defineId)},
                                        {"objectId", double(r.objectId)},
                                        {"period", double(r.period)},
                                        {"flags", double(r.flags)},
                                        {"origin", double(r.origin)},
                                        {"interval", double(r.interval)},
                                        {"limit", double(r.limit)}});
        }
        clients.append(QJsonObject{{"client", client->serial},
                                   {"name", QString::fromUtf8(client->name)},
                                   {"protocol", double(client->protocol)},
                                   {"connected", client->socket != nullptr},
                                   {"definitions", definitions},
                                   {"refused", datumsJson(client->refused)},
                                   {"requests", requests}});
    }
    // QSaveFile writes to a temporary file and renames it on commit(), so a reader polling the
    // path does not find half a document.
    QSaveFile file(m_dumpPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(QJsonObject{{"clients", clients}}).toJson());
        file.commit();
    }
}

} // namespace kelto::standin
