#include "telemetry_process/TelemetryManager.h"

#include "platform/ProcessControl.h"
#include "telemetry_process/MSFSClient.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QTimer>

#include <memory>
#include <mutex>
#include <utility>

TelemetryManager::ProcessScan TelemetryManager::processTableScan()
{
    // One watch remembers which processes it has read; the scan thread and a
    // direct check share it, one at a time.
    struct Shared
    {
        std::mutex lock;
        QString programName;
        std::unique_ptr<kelto::platform::ProgramWatch> watch;
    };
    auto shared = std::make_shared<Shared>();
    return [shared](const QString &programName) {
        const std::lock_guard<std::mutex> guard(shared->lock);
        if (!shared->watch || shared->programName != programName) {
            shared->watch = std::make_unique<kelto::platform::ProgramWatch>(programName);
            shared->programName = programName;
        }
        ScanResult result;
        result.found = !shared->watch->scan(&result.listed, &result.error).isEmpty();
        return result;
    };
}

TelemetryManager::TelemetryManager(QObject *parent, const QString &programName, ProcessScan scan)
    : QObject(parent), m_programName(programName), m_scan(scan ? std::move(scan) : processTableScan())
{
    // The timer lives in the scan thread and dies with its event loop; the
    // results come back queued, so they are applied in this object's thread.
    auto *timer = new QTimer;
    timer->setInterval(kCheckIntervalMs);
    timer->moveToThread(&m_scanThread);
    connect(&m_scanThread, &QThread::started, timer, qOverload<>(&QTimer::start));
    connect(&m_scanThread, &QThread::finished, timer, &QObject::deleteLater);
    const ProcessScan lookUp = m_scan;
    const QString program = m_programName;
    connect(timer, &QTimer::timeout, timer, [this, lookUp, program] {
        const ScanResult result = lookUp(program);
        QMetaObject::invokeMethod(this, [this, result] { applyScan(result); }, Qt::QueuedConnection);
    });
    m_scanThread.setObjectName(QStringLiteral("SimulatorScan"));
    m_scanThread.start(QThread::LowPriority);
}

TelemetryManager::~TelemetryManager()
{
    m_scanThread.quit();
    m_scanThread.wait();
    destroyClient();
    m_connected = false;
}

void TelemetryManager::checkSimulatorProcess()
{
    applyScan(m_scan(m_programName));
}

void TelemetryManager::applyScan(const ScanResult &result)
{
    if (!result.listed)
        qWarning() << "[TelemetryManager] CreateToolhelp32Snapshot failed, err:" << result.error;

    if (result.found == m_simulatorSeen)
        return;
    m_simulatorSeen = result.found;

    if (result.found && !m_client) {
        qDebug().noquote() << "[TelemetryManager] 检测到FlightSimulator2024.exe，自动创建MSFSClient";
        m_client = new MSFSClient(this);
        connect(m_client, &MSFSClient::signalSimData, this, &TelemetryManager::slotOnMSFSDataReceived);
        connect(m_client, &MSFSClient::signalSimState, this, &TelemetryManager::slotOnMSFSStateChanged);
        m_client->startClient();
    } else if (!result.found && m_client) {
        qDebug().noquote() << "[TelemetryManager] FlightSimulator2024.exe已退出，销毁遥测客户端";
        destroyClient();
        m_connected = false;
    }
}

void TelemetryManager::destroyClient()
{
    if (!m_client)
        return;
    MSFSClient *client = std::exchange(m_client, nullptr);
    client->stopClient();
    if (client->wait(QDeadlineTimer(kDestroyWaitMs))) {
        delete client;
        return;
    }
    // Still inside a call that does not end at once: the main thread (the
    // reload pipe, the samples) does not wait for it. The client says nothing
    // more to the watch and deletes itself once its thread has ended.
    qWarning().noquote() << "[TelemetryManager] the simulator client's thread has not ended yet; "
                            "it is released and ends on its own";
    disconnect(client, nullptr, this, nullptr);
    client->setParent(nullptr);
    connect(client, &QThread::finished, client, &QObject::deleteLater);
    if (client->isFinished())
        client->deleteLater();
}

void TelemetryManager::slotOnMSFSDataReceived(MSFSTelemetryData data)
{
    emit signalTelemetryDataUpdated(data);
}

void TelemetryManager::slotOnMSFSStateChanged(FlightState state)
{
    m_connected = state == FlightStateConnected;
}
