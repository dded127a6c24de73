#pragma once

#include "GamePage/dashboard/TelemetryFrameReader.h"
#include "platform/LogThrottle.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

class LocalHttpServer;
class LocalWebSocketServer;
class QLocalSocket;
class QTimer;

namespace kelto::dashboard {
inline constexpr quint16 kHttpPort = 8877;
// The pages open their WebSocket on the port after the one they came from.
inline constexpr quint16 kWebSocketPort = kHttpPort + 1;
inline constexpr int kDashboardCount = 3;
inline constexpr int kBroadcastIntervalMs = 33;
inline constexpr int kReconnectIntervalMs = 3000;

// Where the two servers listen. The program uses the defaults; tests pick
// free ports on loopback.
struct DashboardEndpoints
{
    QHostAddress address = QHostAddress::Any;
    quint16 httpPort = kHttpPort;
    quint16 webSocketPort = kWebSocketPort;
};
} // namespace kelto::dashboard

// The phone dashboard's engine: reads the telemetry process's flight-data
// pipe and sends the values of the selected dashboard to every connected page
// as each sample arrives, at most one message per kBroadcastIntervalMs: a
// sample that arrives sooner waits for the end of that interval, and only the
// newest one then goes out. Owns the page and WebSocket servers. A lost pipe,
// and a first connection that fails, are tried again after
// kReconnectIntervalMs.
class DashboardController : public QObject
{
    Q_OBJECT
public:
    explicit DashboardController(QObject *parent = nullptr);
    DashboardController(const kelto::dashboard::DashboardEndpoints &endpoints, QObject *parent);
    ~DashboardController() override;

    void setDashboardIndex(int index);
    int dashboardIndex() const { return m_dashboardIndex; }

    // "http://<LAN address>:<page port>" for the QR code.
    QString lanDashboardUrl() const;
    static QString webRootForIndex(int index);
    static QString buildTelemetryJson(int index, const kelto::dashboard::DashboardRecord &record);

    LocalHttpServer *httpServer() const { return m_httpServer; }
    LocalWebSocketServer *wsServer() const { return m_wsServer; }
    bool hasNewData() const { return m_hasNewData; }
    const kelto::dashboard::DashboardRecord &record() const { return m_reader.record(); }
    bool isPipeConnected() const;

public slots:
    void slotOnTelemetryReadyRead();
    void slotReconnectTelemetryPipe();
    void slotBroadcastLatestData();

private:
    void onPipeDisconnected();
    void scheduleBroadcast();

    LocalHttpServer *m_httpServer = nullptr;
    LocalWebSocketServer *m_wsServer = nullptr;
    int m_dashboardIndex = 0;
    QLocalSocket *m_pipe = nullptr;
    bool m_connectFailureLogged = false;
    kelto::dashboard::TelemetryFrameReader m_reader;
    QTimer *m_reconnectTimer = nullptr;
    QTimer *m_broadcastTimer = nullptr;
    bool m_hasNewData = false;
    QElapsedTimer m_sinceBroadcast; // invalid until the first message
    // The pipe's peer can drop and refuse at will: its warnings are counted,
    // not each written.
    kelto::platform::LogThrottle m_pipeWarnings;
    quint16 m_httpPort = kelto::dashboard::kHttpPort;
};
