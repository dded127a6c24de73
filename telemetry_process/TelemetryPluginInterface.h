#pragma once

// The contract between the telemetry process and a telemetry plug-in. A
// plug-in is a QObject that implements this interface as its second base and
// exports the standard Qt plug-in entry points, declared with
//   Q_PLUGIN_METADATA(IID "com.kelto.telemetry.plugin.1.0.0")
//   Q_INTERFACES(TelemetryPluginInterface)
// The process calls it from its main thread only.

#include "telemetry_process/MSFSTelemetryData.h"

#include <QString>
#include <QtPlugin>

class TelemetryPluginInterface
{
public:
    virtual ~TelemetryPluginInterface() = default;

    // Starts the plug-in's device layer; called once, right after loading.
    virtual bool initialize() = 0;
    // One sample; the reference is valid during the call only.
    virtual void onTelemetryData(const MSFSTelemetryData &data) = 0;
    // The plug-in's name, equal to its class name.
    virtual QString pluginName() const = 0;
    // Runs one text command; true when it succeeded.
    virtual bool executeCommand(const QString &command) = 0;
};

#define TelemetryPluginInterface_iid "com.kelto.telemetry.plugin.1.0.0"
Q_DECLARE_INTERFACE(TelemetryPluginInterface, TelemetryPluginInterface_iid)
