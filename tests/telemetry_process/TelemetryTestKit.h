#pragma once

// Shared by the telemetry process tests: a recorder of the fixture plug-ins'
// calls, samples, and a watch name that no process has.

#include "tests/telemetry_process/plugins/FixtureTelemetryPlugins.h"
#include "tests/telemetry_process/plugins/TelemetryRecorder.h"
#include "telemetry_process/MSFSTelemetryData.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>

namespace kelto::test {

// Every call as "<plug-in> <what>": "OrvanTelemetryPlugin initialize",
// "OrvanTelemetryPlugin data 7", "StrovelTelemetryPlugin reloadFFBConfig".
// Installs itself as the recorder while it lives.
class EventRecorder : public TelemetryRecorder
{
public:
    EventRecorder() { setTelemetryRecorder(this); }
    ~EventRecorder() override { setTelemetryRecorder(nullptr); }

    void initialized(const QString &plugin) override { events << plugin + " initialize"; }
    void telemetryData(const QString &plugin, const MSFSTelemetryData &data) override
    {
        events << plugin + " data " + QString::number(data.planeLatitude)
                      + (data.gpsWpNextId.isEmpty() ? QString() : " " + data.gpsWpNextId);
        if (onData)
            onData(plugin);
    }
    void command(const QString &plugin, const QString &text) override
    {
        events << plugin + " " + text;
    }

    // The events since the last take.
    QStringList take()
    {
        const QStringList out = events;
        events.clear();
        return out;
    }

    QStringList events;
    std::function<void(const QString &)> onData;
};

// A sample whose first number is `first` and whose others follow from it.
inline MSFSTelemetryData sample(double first)
{
    double values[MSFSTelemetryValues::kCount];
    for (int i = 0; i < MSFSTelemetryValues::kCount; ++i)
        values[i] = first + i * 0.25;
    MSFSTelemetryData data;
    std::memcpy(static_cast<MSFSTelemetryValues *>(&data), values, sizeof(values));
    return data;
}

// A program name that no running process has, for a watch that must find none.
inline QString noSimulatorProgram()
{
    return QStringLiteral("kelto-no-simulator-%1.exe").arg(QCoreApplication::applicationPid());
}

} // namespace kelto::test
