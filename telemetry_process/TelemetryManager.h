#pragma once

#include "telemetry_process/MSFSTelemetryData.h"

#include <QObject>
#include <QString>
#include <QTimer>

class MSFSClient;

// The simulator watch: every 500 ms it looks for the simulator's process;
// when it appears a client is made and started, when it goes the client is
// stopped and destroyed. It acts on changes only: a simulator restarted
// between two checks keeps its client, which reconnects by its own retry.
// Every sample of the client is re-emitted unchanged. Main thread only.
class TelemetryManager : public QObject
{
    Q_OBJECT
public:
    static constexpr char kSimulatorProgram[] = "FlightSimulator2024.exe";

    // programName: the process to watch for (tests pass a name of their own).
    explicit TelemetryManager(QObject *parent = nullptr,
                              const QString &programName = QString::fromLatin1(kSimulatorProgram));
    ~TelemetryManager() override;

    void checkSimulatorProcess();
    void destroyClient(); // stops the client and waits for its thread

    bool isConnected() const { return m_connected; }
    MSFSClient *client() const { return m_client; }

signals:
    void signalTelemetryDataUpdated(MSFSTelemetryData data);

public slots:
    void slotOnMSFSDataReceived(MSFSTelemetryData data);
    void slotOnMSFSStateChanged(FlightState state);

private:
    QString m_programName;
    bool m_connected = false;
    bool m_simulatorSeen = false;
    MSFSClient *m_client = nullptr;
    QTimer m_checkTimer;
};
