#include "telemetry_process/TelemetryProcess.h"

#include "platform/LocalPipe.h"
#include "platform/TelemetryPipes.h"
#include "telemetry_process/DataReceiver.h"
#include "telemetry_process/PluginManager.h"
#include "telemetry_process/TelemetryManager.h"

#include <QDataStream>
#include <QDebug>
#include <QLocalSocket>
#include <QtEndian>

#include <cstring>

namespace {
const char kReloadStick[] = "reload_tessik";
const char kReloadYoke[] = "reload_yoke";
const char kReloadAll[] = "reload_all";
const char kReloadPluginCommand[] = "reloadFFBConfig";
const char kStickPlugin[] = "OrvanTelemetryPlugin";
const char kYokePlugin[] = "StrovelTelemetryPlugin";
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

TelemetryProcess::~TelemetryProcess()
{
    finish();
}

void TelemetryProcess::start()
{
    // A pipe that cannot listen is logged; the process runs on without it.
    auto serve = [this](QLocalServer &server, const char *name, const char *listening,
                        const char *failed, void (TelemetryProcess::*onConnection)()) {
        if (kelto::platform::listenLocalPipe(server, QString::fromLatin1(name)))
            qInfo().noquote() << QString::fromUtf8(listening) + QString::fromLatin1(name);
        else
            qWarning().noquote() << QString::fromUtf8(failed) + server.errorString();
        connect(&server, &QLocalServer::newConnection, this, onConnection, Qt::DirectConnection);
    };
    serve(m_reloadServer, kReloadPipeName, "本地重载指令服务已启动，名称:", "本地命令服务启动失败:",
          &TelemetryProcess::onReloadNewConnection);
    serve(m_flightDataServer, kFlightDataPipeName, "遥测二进制数据推送服务已启动，管道:",
          "遥测二进制数据推送服务启动失败:", &TelemetryProcess::onTelemetryPipeNewConnection);

    PluginManager::instance()->loadPlugins();

    m_manager = new TelemetryManager(this, m_simulatorProgram);
    m_receiver = new DataReceiver(this);
    // The plug-ins take each sample before its frame is written.
    connect(m_manager, &TelemetryManager::signalTelemetryDataUpdated, m_receiver,
            &DataReceiver::slotOnTelemetryDataUpdated);
    connect(m_manager, &TelemetryManager::signalTelemetryDataUpdated, this,
            &TelemetryProcess::writeTelemetryFrame, Qt::DirectConnection);
}

void TelemetryProcess::finish()
{
    if (m_flightDataClient)
        letGo(m_flightDataClient);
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
    while (QLocalSocket *socket = m_reloadServer.nextPendingConnection()) {
        // Bounded reads: a client that sends without end costs no memory.
        socket->setReadBufferSize(kMaxCommandBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { handleReloadCommand(socket); },
                Qt::DirectConnection);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    }
}

void TelemetryProcess::handleReloadCommand(QLocalSocket *socket)
{
    const QString command = QString::fromUtf8(socket->read(kMaxCommandBytes).trimmed());
    qInfo().noquote() << "收到外部重载指令:" + command;
    PluginManager *plugins = PluginManager::instance();
    const QString reload = QString::fromLatin1(kReloadPluginCommand);
    if (command == QLatin1String(kReloadStick) || command == QLatin1String(kReloadAll))
        plugins->callPluginCommand(QString::fromLatin1(kStickPlugin), reload);
    if (command == QLatin1String(kReloadYoke) || command == QLatin1String(kReloadAll))
        plugins->callPluginCommand(QString::fromLatin1(kYokePlugin), reload);
    socket->write(kReloadAnswer, qstrlen(kReloadAnswer));
}

void TelemetryProcess::onTelemetryPipeNewConnection()
{
    while (QLocalSocket *socket = m_flightDataServer.nextPendingConnection()) {
        if (m_flightDataClient) {
            qInfo().noquote() << "存在已有Lumra连接，断开旧连接并释放";
            letGo(m_flightDataClient);
        }
        m_flightDataClient = socket;
        qInfo().noquote() << "KeltoLumra 进程已连接遥测二进制管道";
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
    if (m_flightDataClient == socket)
        m_flightDataClient = nullptr;
    socket->deleteLater();
}

QByteArray TelemetryProcess::writeTelemetryPayload(const MSFSTelemetryData &data)
{
    double values[kFrameValueCount];
    static_assert(sizeof(values) == sizeof(MSFSTelemetryValues), "a frame carries every number");
    std::memcpy(values, static_cast<const MSFSTelemetryValues *>(&data), sizeof(values));
    QByteArray payload;
    payload.reserve(kFramePayloadBytes);
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setVersion(kFrameStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
    for (double value : values)
        stream << value;
    return payload;
}

QByteArray TelemetryProcess::telemetryFrame(const MSFSTelemetryData &data)
{
    const QByteArray payload = writeTelemetryPayload(data);
    QByteArray frame;
    frame.reserve(kFrameHeaderBytes + payload.size());
    frame.append(kFrameMagic, sizeof(kFrameMagic));
    char length[4];
    qToLittleEndian<qint32>(payload.size(), length);
    frame.append(length, sizeof(length));
    frame.append(payload);
    return frame;
}

void TelemetryProcess::writeTelemetryFrame(const MSFSTelemetryData &data)
{
    QLocalSocket *client = m_flightDataClient;
    // A slow reader loses whole samples, never gets part of a frame.
    if (!client || client->state() != QLocalSocket::ConnectedState
        || client->bytesToWrite() > kMaxPendingBytes)
        return;
    client->write(telemetryFrame(data));
}
