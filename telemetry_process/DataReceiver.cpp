/*
 * Hands each incoming sample straight to the plug-in manager.
 */
#include "telemetry_process/DataReceiver.h"

#include "telemetry_process/PluginManager.h"

void DataReceiver::slotOnTelemetryDataUpdated(MSFSTelemetryData data)
{
    PluginManager::instance()->dispatchTelemetryData(data);
}
