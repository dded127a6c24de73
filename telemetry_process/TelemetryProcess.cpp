/*
 * Wires the simulator watch to the plug-ins and to one flight-data client, and answers reload
 * commands that arrive on a second pipe. start must run before the event loop, which then drives
 * the rest through signals: each sample reaches the receiver first and writeTelemetryFrame second.
 * The state the handlers share is the current flight-data client, which a newer connection, a
 * disconnect, an error or finish can replace or clear. Sockets are released with deleteLater,
 * because their own signal handlers may still be running at that moment.
 */
#include "telemetry_process/TelemetryProcess.h"

#include "platform/LocalPipe.h"
#include "telemetry_process/protocol/TelemetryFrame.h"
#include "telemetry_process/protocol/TelemetryPipes.h"
#include "telemetry_process/DataReceiver.h"
#include "telemetry_process/PluginManager.h"
#include "telemetry_process/TelemetryManager.h"

#include <QDebug>
#include <QLocalSocket>

#include <memory>

namespace {
const char kReloadPluginCommand[] = "reloadFFBConfig";
const char kStickPlugin[] = "OrvanTelemetryPlugin";
const char kYokePlugin[] = "StrovelTelemetryPlugin";
constexpr int kMaxLoggedCommandChars = 64;

// Unknown input goes into the log as one line of bounded length: control
// characters (a line break would start a forged log line) become "?".
QString printableCommand(const QString &command)
{
    // A command of 70 characters is logged as its first 64 plus the ellipsis; one of exactly 64 is
    // logged without it.
    QString text = command.left(kMaxLoggedCommandChars);
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    }
    return command.size() > kMaxLoggedCommandChars ? text + QStringLiteral("…") : text;
}
} // namespace

using namespace kelto::telemetry;

void registerTelemetryMetaTypes()
{
    qRegisterMetaType<MSFSTelemetryData>("MSFSTelemetryData");
    qRegisterMetaType<FlightState>("FlightState");
    qRegisterMetaType<QVariantMap>("QVariantMap");
}

TelemetryProcess::TelemetryProcess(QObject *parent)
    : TelemetryProcess(QString::fromLatin1(TelemetryManager::kSimulatorProgram), parent)
{
}

TelemetryProcess::TelemetryProcess(const QString &simulatorProgram, QObject *parent)
    : QObject(parent), m_simulatorProgram(simulatorProgram)
{
}

// After main has already called finish this second call finds no client and does nothing.
TelemetryProcess::~TelemetryProcess()
{
    finish();
}

void TelemetryProcess::start()
{
    // A pipe that cannot listen is logged; the process runs on without it.
    auto serve = [this](QLocalServer &server, const char *name, const char *listening,
                        const char *failed, void (TelemetryProcess::*onConnection)()) {
        QString error;
        if (kelto::platform::listenLocalPipe(server, QString::fromLatin1(name), &error))
            qInfo().noquote() << QString::fromUtf8(listening) + QString::fromLatin1(name);
        else
            qWarning().noquote() << QString::fromUtf8(failed) + error;
        // Connected even when listening failed, since a server that does not listen reports no
        // connections.
        connect(&server, &QLocalServer::newConnection, this, onConnection, Qt::DirectConnection);
    };
    serve(m_reloadServer, kReloadPipeName, "本地重载指令服务已启动，名称:", "本地命令服务启动失败:",
          &TelemetryProcess::onReloadNewConnection);
    serve(m_flightDataServer, kFlightDataPipeName, "遥测二进制数据推送服务已启动，管道:",
          "遥测二进制数据推送服务启动失败:", &TelemetryProcess::onTelemetryPipeNewConnection);

    // Loaded before the watch exists, so the first sample already finds its plug-ins.
    PluginManager::instance()->loadPlugins();

    // The constructor starts the scan thread at once, but scan results come back queued to this
    // thread, so no client can be made before the connections below are in place.
    m_manager = new TelemetryManager(this, m_simulatorProgram);
    m_receiver = new DataReceiver(this);
    // The plug-ins take each sample before its frame is written.
    connect(m_manager, &TelemetryManager::signalTelemetryDataUpdated, m_receiver,
            &DataReceiver::slotOnTelemetryDataUpdated);
    // Qt calls the slots of one signal in the order they were connected, so swapping this
    // connection with the one above would write the frame before the plug-ins see the sample.
    connect(m_manager, &TelemetryManager::signalTelemetryDataUpdated, this,
            &TelemetryProcess::writeTelemetryFrame, Qt::DirectConnection);
}

void TelemetryProcess::finish()
{
    if (m_flightDataClient)
        letGo(m_flightDataClient);
    // With unsent bytes the socket may disconnect only later, so the member is cleared here and
    // not left to the handler.
    m_flightDataClient = nullptr;
}

void TelemetryProcess::letGo(QLocalSocket *socket)
{
    // Disconnecting may run the socket's own disconnected handler at once,
    // which clears the current client: work on the socket, not the member.
    socket->disconnectFromServer();
    socket->deleteLater();
}

void TelemetryProcess::onReloadNewConnection()
{
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    while (QLocalSocket *socket = m_reloadServer.nextPendingConnection()) {
        // Bounded reads: a client that sends without end costs no memory.
        socket->setReadBufferSize(kMaxCommandBytes);
        // The handler holds the only lasting reference, so the counters live as long as the
        // socket's connection to it and are freed with it.
        auto connection = std::make_shared<ReloadConnection>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, connection] { handleReloadCommand(socket, *connection); }, Qt::DirectConnection);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // An error and a disconnect may both be reported for one socket; a repeated deleteLater is
        // harmless.
        connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    }
}

void TelemetryProcess::handleReloadCommand(QLocalSocket *socket, ReloadConnection &connection)
{
    const QByteArray bytes = socket->read(kMaxCommandBytes);
    // Trimming lets a sender end its command with a line break; the comparison that follows is
    // exact and case-sensitive.
    const QString command = QString::fromUtf8(bytes.trimmed());
    const bool stick = command == QLatin1String(kReloadStick);
    const bool yoke = command == QLatin1String(kReloadYoke);
    const bool all = command == QLatin1String(kReloadAll);
    if (stick || yoke || all) {
        // Only bytes since the last known command count towards the limit. unknownLogged stays
        // set, so unknown input is still logged just once per connection.
        connection.unknownBytes = 0;
        qInfo().noquote() << "收到外部重载指令:" + command;
        PluginManager *plugins = PluginManager::instance();
        const QString reload = QString::fromLatin1(kReloadPluginCommand);
        if (stick || all)
            plugins->callPluginCommand(QString::fromLatin1(kStickPlugin), reload);
        // Not an else branch, because kReloadAll has to reach both plug-ins. The results are
        // ignored: the sender gets the same answer when a plug-in is absent or its reload fails.
        if (yoke || all)
            plugins->callPluginCommand(QString::fromLatin1(kYokePlugin), reload);
        socket->write(kReloadAnswer, qstrlen(kReloadAnswer));
        return;
    }
    // Whatever a sender floods the pipe with costs a log line per
    // connection, and the connection once it has sent more than any client
    // that means well would.
    connection.unknownBytes += bytes.size();
    // Sixteen full reads of 256 bytes make 4096 and are still tolerated; the next unknown byte
    // closes the connection.
    if (connection.unknownBytes > kMaxUnknownBytes) {
        qWarning().noquote() << QStringLiteral("[TelemetryProcess] 重载管道连接发送了 %1 字节而无有效指令，已断开")
                                    .arg(connection.unknownBytes);
        // abort drops the connection without waiting for unsent answers. The deletion it triggers
        // is deferred, so socket and connection stay valid until this handler returns.
        socket->abort();
        return;
    }
    if (!connection.unknownLogged) {
        connection.unknownLogged = true;
        qWarning().noquote() << "收到外部重载指令:" + printableCommand(command)
                                    + QStringLiteral(" (未知指令；本连接的其他未知输入不再记录)");
    }
    socket->write(kReloadAnswer, qstrlen(kReloadAnswer));
}

void TelemetryProcess::onTelemetryPipeNewConnection()
{
    while (QLocalSocket *socket = m_flightDataServer.nextPendingConnection()) {
        if (m_flightDataClient) {
            qInfo().noquote() << "存在已有Lumra连接，断开旧连接并释放";
            // Must come before the assignment below: the old socket's handler may run inside this
            // call and clear the member, which would otherwise lose the new client.
            letGo(m_flightDataClient);
        }
        m_flightDataClient = socket;
        qInfo().noquote() << "KeltoLumra 进程已连接遥测二进制管道";
        // The handlers hold a guarded pointer, which reads null once the socket has been
        // destroyed.
        const QPointer<QLocalSocket> guarded(socket);
        connect(socket, &QLocalSocket::disconnected, this,
                [this, guarded] { dropFlightDataClient(guarded, false); }, Qt::DirectConnection);
        connect(socket, &QLocalSocket::errorOccurred, this,
                [this, guarded] { dropFlightDataClient(guarded, true); }, Qt::DirectConnection);
    }
}

void TelemetryProcess::dropFlightDataClient(const QPointer<QLocalSocket> &socket, bool failed)
{
    if (!socket)
        return;
    if (failed)
        qWarning().noquote() << "Lumra socket errorOccurred";
    else
        qInfo().noquote() << "KeltoLumra 断开遥测管道";
    // A replaced client may disconnect after its successor has been stored; the comparison keeps
    // that late signal from clearing the new client.
    if (m_flightDataClient == socket)
        m_flightDataClient = nullptr;
    socket->deleteLater();
}

void TelemetryProcess::writeTelemetryFrame(const MSFSTelemetryData &data)
{
    // The limit is tested before the frame is added, so exactly 131072 waiting bytes still admit
    // one more, and the backlog can exceed the limit by up to one frame.
    QLocalSocket *client = m_flightDataClient;
    // A slow reader loses whole samples, never gets part of a frame.
    if (!client || client->state() != QLocalSocket::ConnectedState
        || client->bytesToWrite() > kMaxPendingBytes)
        return;
    client->write(encodeFrame(data));
}
