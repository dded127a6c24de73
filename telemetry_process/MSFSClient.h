#pragma once

#include "telemetry_process/MSFSTelemetryData.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

struct SimConnectConnection;
struct SIMCONNECT_RECV;

// The link to the flight simulator, in a thread of its own: opens a
// connection, registers the sample's variables and the next-waypoint
// identifier, asks for both every visual frame, polls, and emits one
// signalSimData per delivered sample. A connection that cannot be opened,
// that the simulator quits or that breaks is closed, and the next attempt
// follows about 2.1 s later, for as long as the client runs.
//
// startClient, stopClient and destruction belong to the thread that owns the
// client; the signals come from the client's own thread (connect queued).
class MSFSClient : public QThread
{
    Q_OBJECT
public:
    // Where the README tells the user how to make the simulator listen.
    static constexpr char kSimulatorLinkReadmeSection[] = "Connecting the simulator";

    explicit MSFSClient(QObject *parent = nullptr);
    ~MSFSClient() override; // stops and waits for the thread

    void startClient(); // does nothing while running
    void stopClient();  // does not wait; cuts short a pending Open; the owner waits for the thread

    // Benchmark seam: called in the client's thread as each sample arrives,
    // before it becomes a record. Null (the default) for none.
    using ArrivalProbe = void (*)();
    static void setSampleArrivalProbe(ArrivalProbe probe);

signals:
    void signalSimData(MSFSTelemetryData data);
    void signalSimState(FlightState state);

protected:
    void run() override;

private:
    static void dispatchProc(SIMCONNECT_RECV *message, std::uint32_t bytes, void *context);
    void handleMessage(const SIMCONNECT_RECV *message, std::uint32_t bytes);
    bool shouldRun() const { return m_running.load(); }
    void registerRequests();
    void logNoServerOnce();

    QMutex m_runMutex;
    std::atomic_bool m_running{false};
    SimConnectConnection *m_handle = nullptr;
    QString m_gpsWpNextId;
    QMutex m_idMutex;
    // Set by the dispatch procedure when the simulator quits: the connection
    // is over, leave the poll loop for the retry. Client thread only.
    bool m_connectionOver = false;
    // "Nothing answers" has been logged since the last connection. Client thread only.
    bool m_noServerLogged = false;
};
