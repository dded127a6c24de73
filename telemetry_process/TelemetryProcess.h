#pragma once

#include "telemetry_process/MSFSTelemetryData.h"

#include "platform/LocalPipe.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

class DataReceiver;
class TelemetryManager;

// Registers MSFSTelemetryData and FlightState (they cross threads in queued
// signals) and the name "QVariantMap"; before any connection that carries them.
void registerTelemetryMetaTypes();

// The telemetry process: its two pipe servers, the plug-ins, the simulator
// watch, and the wiring of every sample first to the plug-ins and then to the
// flight-data pipe. Main thread only.
//
// Flight-data pipe: at most one client, the newest wins; a sample is written
// as one whole frame, or skipped (never queued) when there is no connected
// client or more than kMaxPendingBytes still wait to be written to it.
// Reload pipe: each read of at most kMaxCommandBytes is one command, trimmed;
// every read is answered "ok" whatever the command was. A known command is
// logged each time, unknown input once per connection; a connection that
// sends more than kMaxUnknownBytes without a known command is closed.
// Both pipes serve only processes of this user.
class TelemetryProcess : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPendingBytes = 131072;
    static constexpr qint64 kMaxCommandBytes = 256;
    static constexpr qint64 kMaxUnknownBytes = 4096;

    // simulatorProgram: the process the watch looks for.
    explicit TelemetryProcess(QObject *parent = nullptr);
    TelemetryProcess(const QString &simulatorProgram, QObject *parent = nullptr);
    ~TelemetryProcess() override;

    void start();  // servers, plug-ins, watch and wiring, in that order
    void finish(); // lets go of the flight-data client after the event loop

    void writeTelemetryFrame(const MSFSTelemetryData &data);

    TelemetryManager *telemetryManager() const { return m_manager; }
    QLocalSocket *flightDataClient() const { return m_flightDataClient; }

private:
    // What one reload connection has sent that was no command.
    struct ReloadConnection
    {
        qint64 unknownBytes = 0;
        bool unknownLogged = false;
    };

    void onReloadNewConnection();
    void handleReloadCommand(QLocalSocket *socket, ReloadConnection &connection);
    void onTelemetryPipeNewConnection();
    void dropFlightDataClient(const QPointer<QLocalSocket> &socket, bool failed);
    static void letGo(QLocalSocket *socket);

    QString m_simulatorProgram;
    kelto::platform::LocalPipeServer m_reloadServer;
    kelto::platform::LocalPipeServer m_flightDataServer;
    QPointer<QLocalSocket> m_flightDataClient;
    TelemetryManager *m_manager = nullptr;
    DataReceiver *m_receiver = nullptr;
};
