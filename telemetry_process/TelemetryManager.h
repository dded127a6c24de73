#pragma once

#include "telemetry_process/MSFSTelemetryData.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

class MSFSClient;

// The simulator watch: every 500 ms it looks for the simulator's process;
// when it appears a client is made and started, when it goes the client is
// stopped and destroyed. It acts on changes only: a simulator restarted
// between two checks keeps its client, which reconnects by its own retry.
// Every sample of the client is re-emitted unchanged.
//
// The periodic look at the process table runs in a thread of its own (a scan
// of every process takes milliseconds) and its result is handed to the main
// thread, so the samples, which the main thread hands to the plug-ins, never
// wait for a scan. Everything else is main thread only.
class TelemetryManager : public QObject
{
    Q_OBJECT
public:
    static constexpr char kSimulatorProgram[] = "FlightSimulator2024.exe";
    static constexpr int kCheckIntervalMs = 500;
    // How long destroyClient waits for the client's thread: a connected
    // client ends within one poll, one that waits in Open within its next
    // check for the stop. A thread still running then ends on its own.
    static constexpr int kDestroyWaitMs = 500;

    struct ScanResult
    {
        bool found = false;
        bool listed = true; // false when the process table could not be read
        int error = 0;      // errno then
    };
    // Looks for the program among the running processes; any thread.
    using ProcessScan = std::function<ScanResult(const QString &programName)>;
    // The process table, read through a watch that remembers what it has read.
    static ProcessScan processTableScan();

    // programName: the process to watch for (tests pass a name of their own);
    // scan: how to look for it (tests pass one of their own; empty: processTableScan).
    explicit TelemetryManager(QObject *parent = nullptr,
                              const QString &programName = QString::fromLatin1(kSimulatorProgram),
                              ProcessScan scan = {});
    ~TelemetryManager() override;

    // One check now, in the calling (main) thread.
    void checkSimulatorProcess();
    void destroyClient(); // stops the client and waits for its thread, within kDestroyWaitMs

    bool isConnected() const { return m_connected; }
    MSFSClient *client() const { return m_client; }

signals:
    void signalTelemetryDataUpdated(MSFSTelemetryData data);

public slots:
    void slotOnMSFSDataReceived(MSFSTelemetryData data);
    void slotOnMSFSStateChanged(FlightState state);

private:
    void applyScan(const ScanResult &result);

    QString m_programName;
    ProcessScan m_scan;
    bool m_connected = false;
    bool m_simulatorSeen = false;
    MSFSClient *m_client = nullptr;
    QThread m_scanThread;
};
