/*
 * Turns the bytes of the telemetry pipe into JSON messages for the pages. Incoming bytes go to
 * m_reader; a completed frame sets m_hasNewData, and scheduleBroadcast then either sends at once
 * or starts m_broadcastTimer, which calls it again. slotBroadcastLatestData takes the newest
 * record, filters it and passes the text to the WebSocket server. Connecting runs beside this: a
 * failed attempt or a disconnection starts m_reconnectTimer, whose timeout tries the pipe again.
 */
#include "GamePage/dashboard/DashboardController.h"

#include "GamePage/dashboard/LanAddress.h"
#include "GamePage/dashboard/LocalHttpServer.h"
#include "GamePage/dashboard/LocalWebSocketServer.h"
#include "platform/LocalPipe.h"
#include "telemetry_process/protocol/TelemetryPipes.h"
#include "telemetry_process/MSFSTelemetryData.h"
#include "telemetry_process/protocol/TelemetryDataDefinition.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>

#include <initializer_list>
#include <vector>

using namespace kelto::dashboard;

namespace {

using kelto::telemetry::dashboardKeyIndex;
using kelto::telemetry::kTelemetryVariables;

// Pairs a JSON key with the position of its value. The name points into kTelemetryVariables, so no
// text is copied.
struct DashboardKey
{
    const char *name;
    int index; // in the record
};

std::vector<DashboardKey> keysNamed(std::initializer_list<const char *> names)
{
    std::vector<DashboardKey> keys;
    for (const char *name : names) {
        const int index = dashboardKeyIndex(name);
        // The upper bound matters as well as the lower one: buildTelemetryJson indexes the record
        // without a check, and the record ends at kDashboardValueCount.
        if (index < 0 || index >= kDashboardValueCount)
            qFatal("no dashboard key %s in the record", name);
        keys.push_back({kTelemetryVariables[index].dashboardKey, index});
    }
    return keys;
}

// The values each dashboard shows, by their keys in the sample table.
const std::vector<DashboardKey> &keysOf(int index)
{
    // All three lists are built on the first call, whichever index it asks for, so one call is
    // enough to find a misspelled key in any of them.
    static const std::vector<DashboardKey> classic = keysNamed({
        "indicatedAirspeed", "ambientTemperature", "planePitchDegrees", "planeBankDegrees",
        "indicatedAltitude", "kohlsmanSettingMB",
    });
    // Must come after classic, which it copies: six keys plus one make seven.
    static const std::vector<DashboardKey> analog = [] {
        std::vector<DashboardKey> keys = classic;
        const std::vector<DashboardKey> more = keysNamed({"turnCoordinatorBall"});
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    }();
    static const std::vector<DashboardKey> glass = keysNamed({
        "indicatedAirspeed",
        "planePitchDegrees",
        "planeBankDegrees",
        "indicatedAltitude",
        "kohlsmanSettingMB",
        "autopilotAirspeedHoldVar",
        "autopilotAltitudeLockVar",
        "airspeedMach",
        "autopilotMaster",
        "autopilotFlightDirectorActive",
        "groundVelocity",
        "airspeedTrue",
        "ambientWindDirection",
        "ambientWindVelocity",
        "autopilotFlightDirectorBankEx1",
        "autopilotFlightDirectorPitchEx1",
        "verticalSpeed",
        "planeHeadingDegreesMagnetic",
        "gpsGroundTrueTrack",
        "autopilotHeadingLockDir",
    });
    switch (index) {
    case 1:
        return analog;
    case 2:
        return glass;
    // Index 0 and any index without a list of its own end here.
    default:
        return classic;
    }
}

constexpr int kCameraStateIndex = kelto::telemetry::fieldIndex("cameraState");
// slotBroadcastLatestData reads this position unchecked, so the bound is settled at compile time.
static_assert(kCameraStateIndex >= 0 && kCameraStateIndex < kDashboardValueCount, "the record holds the camera state");

const QString kFlightDataPipe = QString::fromLatin1(kelto::telemetry::kFlightDataPipeName);

} // namespace

DashboardController::DashboardController(QObject *parent)
    : DashboardController(DashboardEndpoints{}, parent)
{
}

DashboardController::DashboardController(const DashboardEndpoints &endpoints, QObject *parent)
    : QObject(parent)
    , m_pipe(new QLocalSocket(this))
    , m_reconnectTimer(new QTimer(this))
    , m_broadcastTimer(new QTimer(this))
    , m_pipeWarnings(QStringLiteral("%1 more from %2"))
{
    // The page server starts first because the WebSocket server compares origins with the port it
    // really got. With a configured port of 0 the system picks one, and only serverPort() tells
    // which.
    m_httpServer = new LocalHttpServer(this);
    m_httpServer->setWebRoot(webRootForIndex(0));
    if (m_httpServer->listen(endpoints.address, endpoints.httpPort)) {
        m_httpPort = m_httpServer->serverPort();
        qDebug() << "HTTP server listening on port" << m_httpPort << "WebRoot:" << m_httpServer->webRoot();
    } else {
        // A failed listen does not stop construction. The configured port stays in use for the
        // origin check and the LAN URL.
        m_httpPort = endpoints.httpPort;
        qWarning() << "HTTP server listen failed on port" << endpoints.httpPort << ":"
                   << m_httpServer->errorString();
    }
    m_wsServer = new LocalWebSocketServer(this);
    m_wsServer->setPagePort(m_httpPort);
    m_wsServer->listen(endpoints.address, endpoints.webSocketPort);

    m_reconnectTimer->setInterval(kReconnectIntervalMs);
    // Single shot, so each failed attempt or disconnection has to start it again; while the pipe
    // is up it stays idle.
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, &DashboardController::slotReconnectTelemetryPipe);
    // Ends the wait of a sample that came too soon after the last message; a
    // coarse timer could end it early.
    m_broadcastTimer->setSingleShot(true);
    m_broadcastTimer->setTimerType(Qt::PreciseTimer);
    connect(m_broadcastTimer, &QTimer::timeout, this, &DashboardController::scheduleBroadcast);

    connect(m_pipe, &QLocalSocket::readyRead, this, &DashboardController::slotOnTelemetryReadyRead);
    connect(m_pipe, &QLocalSocket::disconnected, this, &DashboardController::onPipeDisconnected);
    // The first attempt comes after the pipe's signals are connected, so that neither early data
    // nor an early disconnection goes unnoticed.
    slotReconnectTelemetryPipe();
}

DashboardController::~DashboardController()
{
    // Aborting a connected pipe emits disconnected. Without this, onPipeDisconnected would log a
    // warning and start the reconnect timer in the middle of destruction.
    disconnect(m_pipe, nullptr, this, nullptr);
    m_pipe->abort();
}

void DashboardController::setDashboardIndex(int index)
{
    if (index == m_dashboardIndex)
        return;
    // The next message takes its keys from this index, and the next page request gets the new
    // file; the pipe and the open sockets are left as they are.
    m_dashboardIndex = index;
    m_httpServer->setWebRoot(webRootForIndex(index));
    qDebug() << "切换dashboardIndex:" << index << "webroot:" << m_httpServer->webRoot();
}

QString DashboardController::lanDashboardUrl() const
{
    const QString address = chooseLanAddress(hostInterfaceAddresses());
    qDebug() << "Dashboard LAN IP:" << address;
    return QStringLiteral("http://%1:%2").arg(address).arg(m_httpPort);
}

QString DashboardController::webRootForIndex(int index)
{
    // Page files are numbered from 1: index 0 gives phone_dashboard_index1.html.
    return QStringLiteral(":/resource/web/phone_dashboard_index%1.html").arg(index + 1);
}

QString DashboardController::buildTelemetryJson(int index, const DashboardRecord &record)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("telemetry")}};
    // A value that is not finite is written as null, since JSON has no form for it.
    for (const DashboardKey &key : keysOf(index))
        message.insert(QLatin1String(key.name), record[std::size_t(key.index)]);
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

bool DashboardController::isPipeConnected() const
{
    return m_pipe->state() == QLocalSocket::ConnectedState;
}

void DashboardController::slotOnTelemetryReadyRead()
{
    // A read that ends inside a frame completes nothing and returns 0; the partial frame waits in
    // the reader. If one read completes several frames, the record holds the last and they share
    // one broadcast.
    if (m_reader.append(m_pipe->readAll()) > 0) {
        m_hasNewData = true;
        scheduleBroadcast();
    }
}

void DashboardController::scheduleBroadcast()
{
    if (!m_hasNewData || m_broadcastTimer->isActive())
        return; // the waiting sample is replaced, its turn kept
    constexpr qint64 kIntervalNs = qint64(kBroadcastIntervalMs) * 1000000;
    // Before the first message the whole interval counts as waited, so the first sample goes out
    // at once. Later, a sample 20.4 ms after a message has 12,600,000 ns left; adding 999,999 and
    // dividing gives a 13 ms timer.
    const qint64 waitedNs = m_sinceBroadcast.isValid() ? m_sinceBroadcast.nsecsElapsed() : kIntervalNs;
    if (waitedNs >= kIntervalNs) {
        slotBroadcastLatestData();
        return;
    }
    // Rounded up: the message never goes out before its interval has passed.
    m_broadcastTimer->start(int((kIntervalNs - waitedNs + 999999) / 1000000));
}

void DashboardController::slotReconnectTelemetryPipe()
{
    // Leaves a connected or connecting pipe alone, so a call at the wrong moment does no harm to
    // it.
    if (m_pipe->state() != QLocalSocket::UnconnectedState)
        return;
    qDebug() << "尝试连接KeltoTelemetryProcess管道:" << kFlightDataPipe;
    // Only a flight-data server of this user is read from.
    QString error;
    if (kelto::platform::connectLocalPipe(*m_pipe, kFlightDataPipe, &error)) {
        // Rearms the warning for the next outage.
        m_connectFailureLogged = false;
        return;
    }
    // A connection that never came up produces no disconnection: try again
    // all the same, or a hub started before the telemetry process listens
    // would never see a sample. Said once per outage, not every few seconds
    // while it lasts.
    if (!m_connectFailureLogged)
        m_pipeWarnings.warn(kFlightDataPipe, QStringLiteral("遥测管道连接失败，准备重连: ") + error);
    m_connectFailureLogged = true;
    m_reconnectTimer->start();
}

void DashboardController::slotBroadcastLatestData()
{
    if (!m_hasNewData)
        return;
    // Cleared before the checks below, so a sample they reject is used up and cannot be sent by a
    // later call.
    m_hasNewData = false;
    // Samples from menus, replays and the like are dropped, not kept for later.
    if (!kelto::telemetry::isActiveCameraState(m_reader.record()[std::size_t(kCameraStateIndex)]))
        return;
    // Saves building the JSON when nobody would receive it.
    if (m_wsServer->clientCount() == 0)
        return;
    m_wsServer->broadcastText(buildTelemetryJson(m_dashboardIndex, m_reader.record()));
    // Restarted only after a real send. A sample dropped above starts no new interval, so the next
    // usable one is not held back by it.
    m_sinceBroadcast.start();
}

void DashboardController::onPipeDisconnected()
{
    m_pipeWarnings.warn(kFlightDataPipe, QStringLiteral("遥测管道断开，准备重连"));
    // The stream may have broken off inside a frame; its leftover bytes must not be joined to the
    // first ones of the next connection.
    m_reader.clear();
    m_reconnectTimer->start();
}
