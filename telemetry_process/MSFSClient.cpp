/*
 * Runs a connect, poll and retry loop in the client's thread. Each successful open registers the
 * data requests; polling then delivers messages through dispatchProc() to handleMessage(), which
 * emits samples, stores the waypoint identifier and ends the connection on a quit. The identifier
 * arrives in messages of its own, so a sample carries the latest one received. The loop checks
 * m_running between its waits, which is how stopClient() ends it.
 */
#include "telemetry_process/MSFSClient.h"

#include "platform/simconnect/SimConnect.h"
#include "telemetry_process/SimMessage.h"
#include "telemetry_process/protocol/TelemetryDataDefinition.h"

#include <QDebug>
#include <QMutexLocker>

namespace {
const char kClientName[] = "Qt Flight Data Thread";
constexpr unsigned long kBeforeOpenMs = 100;
constexpr unsigned long kPollMs = 5;
// The pause of 20 x 100 ms = 2 s is cut into slices so that a stop is noticed within about one
// slice.
constexpr int kRetryWaits = 20;
constexpr unsigned long kRetryWaitMs = 100;

std::atomic<MSFSClient::ArrivalProbe> g_arrivalProbe{nullptr};
} // namespace

MSFSClient::MSFSClient(QObject *parent) : QThread(parent) {}

MSFSClient::~MSFSClient()
{
    // Must precede wait(), which would otherwise block for as long as the loop goes on. Both
    // belong in this destructor because run() uses this class's members.
    stopClient();
    wait();
}

void MSFSClient::startClient()
{
    QMutexLocker lock(&m_runMutex);
    if (m_running)
        return;
    // Set before the thread starts, or run() could see false at its first check and leave.
    m_running = true;
    start(QThread::InheritPriority);
}

void MSFSClient::stopClient()
{
    QMutexLocker lock(&m_runMutex);
    m_running = false;
    // Cuts short a wait inside the connection layer (an Open the simulator
    // does not answer), so the owner's wait for the thread stays short.
    requestInterruption();
}

void MSFSClient::setSampleArrivalProbe(ArrivalProbe probe)
{
    g_arrivalProbe = probe;
}

void MSFSClient::registerRequests()
{
    using namespace kelto::telemetry;
    // Failures here are not detected: no data then arrives and polling goes on.
    for (const SimVariable &variable : kTelemetryVariables) {
        // Each call appends one 8-byte double to the definition, so the table's order is the order
        // of the numbers in a sample and must match MSFSTelemetryValues.
        SimConnect_AddToDataDefinition(m_handle, kSampleDefinition, variable.name, variable.unit,
                                       SIMCONNECT_DATATYPE_FLOAT64, 0.0f, SIMCONNECT_UNUSED);
    }
    SimConnect_RequestDataOnSimObject(m_handle, kSampleDefinition, kSampleDefinition,
                                      SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_VISUAL_FRAME, 0, 0,
                                      0, 0);
    // The identifier is a string, so it gets its own definition and request, and the sample
    // remains a plain block of doubles.
    SimConnect_AddToDataDefinition(m_handle, kWaypointIdDefinition, kWaypointIdVariable.name,
                                   kWaypointIdVariable.unit, SIMCONNECT_DATATYPE_STRING256, 0.0f,
                                   SIMCONNECT_UNUSED);
    SimConnect_RequestDataOnSimObject(m_handle, kWaypointIdDefinition, kWaypointIdDefinition,
                                      SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_VISUAL_FRAME, 0, 0,
                                      0, 0);
}

void MSFSClient::run()
{
    while (shouldRun()) {
        msleep(kBeforeOpenMs);
        if (SimConnect_Open(&m_handle, kClientName, nullptr, 0, nullptr, 0) >= 0 && m_handle) {
            // A later outage may be logged again.
            m_noServerLogged = false;
            emit signalSimState(FlightStateConnected);
            qDebug() << "Connected to SimConnect.";
            registerRequests();
            m_connectionOver = false;
            // A quit message or a failed dispatch ends the connection: close
            // it and go on to the retry, so a restarted simulator is found.
            while (shouldRun() && !m_connectionOver) {
                // Calls dispatchProc() in this thread with this object as context, which is why
                // m_connectionOver needs no lock.
                if (SimConnect_CallDispatch(m_handle, &MSFSClient::dispatchProc, this) < 0)
                    break;
                msleep(kPollMs);
            }
        }
        // Tests the handle, not the result of the open, so a handle left by a failed open is
        // closed too. The missing-server check runs only when there is no handle.
        if (m_handle) {
            SimConnect_Close(m_handle);
            m_handle = nullptr;
        } else {
            logNoServerOnce();
        }
        // Sent after every attempt, so receivers get it repeatedly while no simulator answers, and
        // twice when a quit message ended the connection.
        emit signalSimState(FlightStateDisconnected);
        for (int i = 0; i < kRetryWaits; ++i) {
            if (!shouldRun())
                return;
            msleep(kRetryWaitMs);
        }
    }
}

void MSFSClient::logNoServerOnce()
{
    // The client exists because the simulator's process runs: when nothing
    // answers, the simulator most likely serves SimConnect only to local
    // Windows programs. Said once per outage, not at every retry.
    const kelto::platform::simconnect::OpenOutcome outcome = kelto::platform::simconnect::lastOpenOutcome();
    // Other reasons for a failed open are not reported here and leave the flag unset.
    if (!outcome.nobodyListens || m_noServerLogged)
        return;
    m_noServerLogged = true;
    qWarning().noquote() << QStringLiteral("[MSFSClient] the simulator is running, but nothing answers at %1 port %2; "
                                           "make it listen there: README, section \"%3\"")
                                .arg(outcome.server.address)
                                .arg(outcome.server.port)
                                .arg(QLatin1String(kSimulatorLinkReadmeSection));
}

void MSFSClient::dispatchProc(SIMCONNECT_RECV *message, std::uint32_t bytes, void *context)
{
    if (!message || !context)
        return;
    static_cast<MSFSClient *>(context)->handleMessage(message, bytes);
}

void MSFSClient::handleMessage(const SIMCONNECT_RECV *message, std::uint32_t bytes)
{
    SimMessage read = SimMessage::read(message, bytes);
    switch (read.kind) {
    case SimMessage::Kind::Quit:
        qDebug() << "[SimConnect] Simulator exited.";
        emit signalSimState(FlightStateDisconnected);
        m_connectionOver = true;
        return;
    case SimMessage::Kind::Sample: {
        if (const ArrivalProbe probe = g_arrivalProbe.load(std::memory_order_relaxed))
            probe();
        MSFSTelemetryData data;
        // Assigns only the numeric base part; the identifier is filled in separately below.
        static_cast<MSFSTelemetryValues &>(data) = read.values;
        {
            QMutexLocker lock(&m_idMutex);
            data.gpsWpNextId = m_gpsWpNextId;
        }
        emit signalSimData(data);
        return;
    }
    case SimMessage::Kind::WaypointId: {
        QMutexLocker lock(&m_idMutex);
        m_gpsWpNextId = read.waypointId;
        return;
    }
    case SimMessage::Kind::Other:
        qDebug() << "[SimConnect] Other dwID =" << read.id;
        return;
    case SimMessage::Kind::Dropped:
        return;
    }
}
