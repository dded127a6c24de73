#include "telemetry_process/TelemetryManager.h"

#include "platform/ProcessControl.h"
#include "telemetry_process/MSFSClient.h"

#include <QDebug>

namespace {
constexpr int kCheckIntervalMs = 500;
}

TelemetryManager::TelemetryManager(QObject *parent, const QString &programName)
    : QObject(parent), m_programName(programName)
{
    m_checkTimer.setInterval(kCheckIntervalMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &TelemetryManager::checkSimulatorProcess);
    m_checkTimer.start();
}

TelemetryManager::~TelemetryManager()
{
    m_checkTimer.stop();
    destroyClient();
    m_connected = false;
}

void TelemetryManager::checkSimulatorProcess()
{
    bool listed = true;
    int error = 0;
    const bool found =
        !kelto::platform::findProcessesByProgramName(m_programName, &listed, &error).isEmpty();
    if (!listed)
        qWarning() << "[TelemetryManager] CreateToolhelp32Snapshot failed, err:" << error;

    if (found == m_simulatorSeen)
        return;
    m_simulatorSeen = found;

    if (found && !m_client) {
        qDebug().noquote() << "[TelemetryManager] 检测到FlightSimulator2024.exe，自动创建MSFSClient";
        m_client = new MSFSClient(this);
        connect(m_client, &MSFSClient::signalSimData, this, &TelemetryManager::slotOnMSFSDataReceived);
        connect(m_client, &MSFSClient::signalSimState, this, &TelemetryManager::slotOnMSFSStateChanged);
        m_client->startClient();
    } else if (!found && m_client) {
        qDebug().noquote() << "[TelemetryManager] FlightSimulator2024.exe已退出，销毁遥测客户端";
        destroyClient();
        m_connected = false;
    }
}

void TelemetryManager::destroyClient()
{
    if (!m_client)
        return;
    m_client->stopClient();
    m_client->wait();
    delete m_client;
    m_client = nullptr;
}

void TelemetryManager::slotOnMSFSDataReceived(MSFSTelemetryData data)
{
    emit signalTelemetryDataUpdated(data);
}

void TelemetryManager::slotOnMSFSStateChanged(FlightState state)
{
    m_connected = state == FlightStateConnected;
}
