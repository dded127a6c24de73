#pragma once

// What the fixture telemetry plug-ins report to: a test (or benchmark) sets a
// recorder on the application object and every call of a fixture plug-in is
// passed on to it, in the thread of the call.

#include "telemetry_process/MSFSTelemetryData.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

namespace kelto::test {

class TelemetryRecorder
{
public:
    virtual ~TelemetryRecorder() = default;
    virtual void initialized(const QString &plugin) = 0;
    virtual void telemetryData(const QString &plugin, const MSFSTelemetryData &data) = 0;
    virtual void command(const QString &plugin, const QString &command) = 0;
};

inline constexpr char kRecorderProperty[] = "keltoTelemetryRecorder";

// Null for none.
inline void setTelemetryRecorder(TelemetryRecorder *recorder)
{
    QCoreApplication::instance()->setProperty(
        kRecorderProperty, QVariant::fromValue(reinterpret_cast<quintptr>(recorder)));
}

inline TelemetryRecorder *telemetryRecorder()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? reinterpret_cast<TelemetryRecorder *>(app->property(kRecorderProperty).value<quintptr>())
               : nullptr;
}

} // namespace kelto::test
