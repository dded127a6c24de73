/*
 * Serves the dashboard page over HTTP and pushes flight samples to it over a WebSocket. Samples
 * arrive on a local pipe, pass through reader_ and set hasNewData_. scheduleBroadcast() then
 * either sends at once or lets broadcastTimer_ wait out the rest of the interval, and
 * slotBroadcastLatestData() sends the reader's current record as JSON. A second timer retries the
 * pipe after a failed attempt or a disconnection. The dashboard index selects both the page served
 * and the values put in each message.
 */
#include "GamePage/DashboardController.h"

#include "GamePage/LanAddress.h"
#include "GamePage/LocalHttpServer.h"
#include "GamePage/LocalWebSocketServer.h"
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

struct DashboardKey
{
    const char *name;
    int index; // in the record
};

// Resolves names to record positions once, so building a message needs no search by name. An
// unknown name ends the program through qFatal().
std::vector<DashboardKey> keysNamed(std::initializer_list<const char *> names)
{
    std::vector<DashboardKey> keys;
    for (const char *name : names) {
        const int index = dashboardKeyIndex(name);
        // Checks against the record's size as well, because buildTelemetryJson() later indexes the
        // record without a test.
        if (index < 0 || index >= kDashboardValueCount)
            qFatal("no dashboard key %s in the record", name);
        keys.push_back({kTelemetryVariables[index].dashboardKey, index});
    }
    return keys;
}

// The values each dashboard shows, by their keys in the sample table.
const std::vector<DashboardKey> &keysOf(int index)
{
    // The three lists are all built on the first call, whatever the index, so a misspelt name in
    // one of them shows up with the first message built for a different dashboard too.
    static const std::vector<DashboardKey> classic = keysNamed({
        "indicatedAirspeed", "ambientTemperature", "planePitchDegrees", "planeBankDegrees",
        "indicatedAltitude", "kohlsmanSettingMB",
    });
    // Copies classic, so it must stay below it. A value added to classic appears here as well.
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
    default:
        return classic;
    }
}

// Looked up at compile time; the assertion below stops the build if the field is missing or lies
// outside the record.
constexpr int kCameraStateIndex = kelto::telemetry::fieldIndex("cameraState");
static_assert(kCameraStateIndex >= 0 && kCameraStateIndex < kDashboardValueCount, "the record holds the camera state");

const QString kFlightDataPipe = QString::fromLatin1(kelto::telemetry::kFlightDataPipeName);

} // namespace

DashboardController::DashboardController(QObject *parent)
    : DashboardController(DashboardEndpoints{}, parent)
{
}

DashboardController::DashboardController(const DashboardEndpoints &endpoints, QObject *parent)
    : QObject(parent)
    , pipe_(new QLocalSocket(this))
    , reconnectTimer_(new QTimer(this))
    , broadcastTimer_(new QTimer(this))
    , pipeWarnings_(QStringLiteral("%1 more from %2"))
{
    httpServer_ = new LocalHttpServer(this);
    // Set before listening, so that the server has a page from its first request on.
    httpServer_->setWebRoot(webRootForIndex(0));
    if (httpServer_->listen(endpoints.address, endpoints.httpPort)) {
        // Read back from the server, since the port in use can differ from the one requested when
        // that was 0.
        httpPort_ = httpServer_->serverPort();
        qDebug() << "HTTP server listening on port" << httpPort_ << "WebRoot:" << httpServer_->webRoot();
    } else {
        httpPort_ = endpoints.httpPort;
        qWarning() << "HTTP server listen failed on port" << endpoints.httpPort << ":"
                   << httpServer_->errorString();
    }
    wsServer_ = new LocalWebSocketServer(this);
    // Must follow the HTTP attempt, which settles httpPort_: the WebSocket server accepts pages by
    // comparing their origin's port with this one.
    wsServer_->setPagePort(httpPort_);
    wsServer_->listen(endpoints.address, endpoints.webSocketPort);

    reconnectTimer_->setInterval(kReconnectIntervalMs);
    // Fires once per start; a failed attempt and a disconnection each start it again.
    reconnectTimer_->setSingleShot(true);
    connect(reconnectTimer_, &QTimer::timeout, this, &DashboardController::slotReconnectTelemetryPipe);
    // Ends the wait of a sample that came too soon after the last message; a
    // coarse timer could end it early.
    broadcastTimer_->setSingleShot(true);
    broadcastTimer_->setTimerType(Qt::PreciseTimer);
    connect(broadcastTimer_, &QTimer::timeout, this, &DashboardController::scheduleBroadcast);

    connect(pipe_, &QLocalSocket::readyRead, this, &DashboardController::slotOnTelemetryReadyRead);
    connect(pipe_, &QLocalSocket::disconnected, this, &DashboardController::onPipeDisconnected);
    // The first attempt comes last, when the signals and the timer it depends on are connected.
    slotReconnectTelemetryPipe();
}

DashboardController::~DashboardController()
{
    // abort() can emit disconnected, which would run onPipeDisconnected() and restart the timer in
    // the middle of destruction.
    disconnect(pipe_, nullptr, this, nullptr);
    pipe_->abort();
}

// Page and value set change together, so the next message carries the keys that belong to the new
// page.
void DashboardController::setDashboardIndex(int index)
{
    if (index == dashboardIndex_)
        return;
    dashboardIndex_ = index;
    httpServer_->setWebRoot(webRootForIndex(index));
    qDebug() << "切换dashboardIndex:" << index << "webroot:" << httpServer_->webRoot();
}

QString DashboardController::lanDashboardUrl() const
{
    const QString address = chooseLanAddress(hostInterfaceAddresses());
    qDebug() << "Dashboard LAN IP:" << address;
    return QStringLiteral("http://%1:%2").arg(address).arg(httpPort_);
}

QString DashboardController::webRootForIndex(int index)
{
    return QStringLiteral(":/resource/web/phone_dashboard_index%1.html").arg(index + 1);
}

// Produces one flat object. Index 1, for example, gives "type" plus seven values: the six of
// classic and the turn coordinator ball.
QString DashboardController::buildTelemetryJson(int index, const DashboardRecord &record)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("telemetry")}};
    for (const DashboardKey &key : keysOf(index))
        message.insert(QLatin1String(key.name), record[std::size_t(key.index)]);
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

bool DashboardController::isPipeConnected() const
{
    return pipe_->state() == QLocalSocket::ConnectedState;
}

void DashboardController::slotOnTelemetryReadyRead()
{
    if (reader_.append(pipe_->readAll()) > 0) {
        hasNewData_ = true;
        scheduleBroadcast();
    }
}

// Runs both when a sample arrives and when the wait ends. The timer is single-shot and so no
// longer active at its timeout, which lets the second call get past the check below.
void DashboardController::scheduleBroadcast()
{
    if (!hasNewData_ || broadcastTimer_->isActive())
        return; // the waiting sample is replaced, its turn kept
    constexpr qint64 kIntervalNs = qint64(kBroadcastIntervalMs) * 1000000;
    // With no message sent yet, the full interval counts as waited and the first sample goes out
    // at once. Otherwise the remainder is rounded up to whole milliseconds: were the interval 50
    // ms and 20.3 ms had passed, the 29.7 ms left would become 30.
    const qint64 waitedNs = sinceBroadcast_.isValid() ? sinceBroadcast_.nsecsElapsed() : kIntervalNs;
    if (waitedNs >= kIntervalNs) {
        slotBroadcastLatestData();
        return;
    }
    // Rounded up: the message never goes out before its interval has passed.
    broadcastTimer_->start(int((kIntervalNs - waitedNs + 999999) / 1000000));
}

void DashboardController::slotReconnectTelemetryPipe()
{
    // Leaves a connection alone that is already up or still being made.
    if (pipe_->state() != QLocalSocket::UnconnectedState)
        return;
    qDebug() << "尝试连接KeltoTelemetryProcess管道:" << kFlightDataPipe;
    // Only a flight-data server of this user is read from.
    QString error;
    if (kelto::platform::connectLocalPipe(*pipe_, kFlightDataPipe, &error)) {
        // Lets the next outage be reported again.
        connectFailureLogged_ = false;
        return;
    }
    // A connection that never came up produces no disconnection: try again
    // all the same, or a hub started before the telemetry process listens
    // would never see a sample. Said once per outage, not every few seconds
    // while it lasts.
    if (!connectFailureLogged_)
        pipeWarnings_.warn(kFlightDataPipe, QStringLiteral("遥测管道连接失败，准备重连: ") + error);
    connectFailureLogged_ = true;
    reconnectTimer_->start();
}

void DashboardController::slotBroadcastLatestData()
{
    if (!hasNewData_)
        return;
    // Cleared before the checks below, so a sample they reject counts as used and is not tried
    // again.
    hasNewData_ = false;
    // Samples from menus, replays and the like are dropped, not kept for later.
    if (!kelto::telemetry::isActiveCameraState(reader_.record()[std::size_t(kCameraStateIndex)]))
        return;
    // Without listeners the JSON is not built at all.
    if (wsServer_->clientCount() == 0)
        return;
    wsServer_->broadcastText(buildTelemetryJson(dashboardIndex_, reader_.record()));
    // Restarted only after a real send. A dropped sample therefore does not delay the next valid
    // one.
    sinceBroadcast_.start();
}

void DashboardController::onPipeDisconnected()
{
    pipeWarnings_.warn(kFlightDataPipe, QStringLiteral("遥测管道断开，准备重连"));
    // Empties the reader, so that what the old connection left behind does not mix with the data
    // of the next.
    reader_.clear();
    reconnectTimer_->start();
}
