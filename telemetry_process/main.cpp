// KeltoTelemetryProcess: waits for the simulator, hands every sample to the
// telemetry plug-ins and streams it to the hub. The hub starts it without
// arguments and ends it by killing it.
#include "telemetry_process/TelemetryProcess.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerTelemetryMetaTypes();
    TelemetryProcess process;
    process.start();
    const int code = app.exec();
    process.finish();
    return code;
}
