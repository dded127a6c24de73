#pragma once

// The stand-in simulator's SimConnect server on 127.0.0.1: answers Open,
// records and checks data definitions, serves data requests from a
// FlightSource at a fixed frame rate, and sends the quit message on demand.

#include "tools/sim_standin/FlightSource.h"

#include "platform/simconnect/SimConnectWire.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace kelto::standin {

class SimServer : public QObject
{
    Q_OBJECT
public:
    SimServer(std::unique_ptr<FlightSource> source, double rateHz, QObject *parent = nullptr);
    ~SimServer() override;

    bool listen(std::uint16_t port, QString *error); // 0: any free port
    std::uint16_t port() const;
    // Where every definition and request received is written (JSON), after
    // each change. Empty: nowhere.
    void setDefinitionDump(const QString &path) { m_dumpPath = path; }

    // After this many frames that reached a client, no more frames: the
    // signal signalFlightOver is emitted. 0: no limit.
    void setFrameLimit(std::uint64_t frames) { m_frameLimit = frames; }

    // The quit message to every open client, then the connections close.
    void sendQuit();
    // Closes every connection at once, without a quit message (a crash).
    void dropClients();
    // Sends what is queued to the clients; bounded by timeoutMs.
    void flush(int timeoutMs);

signals:
    void signalFlightOver();

private:
    struct Datum
    {
        QByteArray name;
        QByteArray units;
        std::uint32_t type = 0;
        float epsilon = 0;
        std::uint32_t datumId = 0;
        int variable = -1;    // index in variables(); -2 the waypoint id; -1 refused
        double factor = 1.0;  // from the variable's unit to the one asked for
    };
    struct Request
    {
        std::uint32_t requestId = 0, defineId = 0, objectId = 0, period = 0, flags = 0;
        std::uint32_t origin = 0, interval = 0, limit = 0;
        std::uint64_t periods = 0, sent = 0;
        QByteArray last;
    };
    struct Client
    {
        int serial = 0;
        QTcpSocket *socket = nullptr;
        platform::simconnect::PacketFramer framer{platform::simconnect::kClientHeaderSize};
        bool opened = false;
        std::uint32_t protocol = 0;
        QByteArray name;
        QMap<std::uint32_t, QList<Datum>> definitions;
        QMap<std::uint32_t, Request> requests;
        QList<Datum> refused; // in arrival order, for the dump
    };

    void onNewConnection();
    void onReadyRead(Client *client);
    void onDisconnected(Client *client);
    // Keeps a few gone clients for the dump and deletes older ones.
    void forgetOldClients();
    void handle(Client &client, const char *packet, std::uint32_t size);
    void handleOpen(Client &client, const char *packet, std::uint32_t size);
    void handleDefinition(Client &client, const char *packet, std::uint32_t size, std::uint32_t sendId);
    void handleRequest(Client &client, const char *packet, std::uint32_t size, std::uint32_t sendId);
    void sendException(Client &client, std::uint32_t exception, std::uint32_t sendId, std::uint32_t index);
    void send(Client &client, std::uint32_t kind, const QByteArray &body);
    void tick();
    // One frame for one request; false when the request is finished.
    bool serve(Client &client, Request &request, bool everyFrame, bool secondDue);
    QByteArray encode(const Client &client, const Request &request) const;
    void writeDump();

    std::unique_ptr<FlightSource> m_source;
    Frame m_frame;
    double m_rate;
    QTcpServer *m_server;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::uint64_t m_frames = 0;
    std::uint64_t m_framesServed = 0;
    std::uint64_t m_frameLimit = 0;
    // Connected clients and, for the dump, the last ones gone (socket null).
    QList<Client *> m_clients;
    int m_nextSerial = 1;
    QString m_dumpPath;
};

} // namespace kelto::standin
