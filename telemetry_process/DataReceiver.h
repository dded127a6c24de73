#pragma once

#include "telemetry_process/MSFSTelemetryData.h"

#include <QObject>

// Connects the sample stream of the simulator watch to the plug-in host.
class DataReceiver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void slotOnTelemetryDataUpdated(MSFSTelemetryData data);
};
