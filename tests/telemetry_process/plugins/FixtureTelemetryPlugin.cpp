/*
 * Forwards the initialize, data and command calls of one plug-in to the recorder set on the
 * application object, under the name built in by a macro; without a recorder a call has no effect.
 */
#include "tests/telemetry_process/plugins/FixtureTelemetryPlugin.h"

#include "tests/telemetry_process/plugins/TelemetryRecorder.h"

using kelto::test::telemetryRecorder;

bool FixtureTelemetryPlugin::initialize()
{
    if (auto *recorder = telemetryRecorder())
        recorder->initialized(pluginName());
    return true;
}

void FixtureTelemetryPlugin::onTelemetryData(const MSFSTelemetryData &data)
{
    if (auto *recorder = telemetryRecorder())
        recorder->telemetryData(pluginName(), data);
}

QString FixtureTelemetryPlugin::pluginName() const
{
    return QStringLiteral(FIXTURE_PLUGIN_NAME);
}

bool FixtureTelemetryPlugin::executeCommand(const QString &command)
{
    if (auto *recorder = telemetryRecorder())
        recorder->command(pluginName(), command);
    // Fixed per build, whatever the command text says.
    return FIXTURE_COMMAND_RESULT;
}
