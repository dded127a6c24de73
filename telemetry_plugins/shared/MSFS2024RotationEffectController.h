#pragma once

// Drives the motorised trim wheel: while the autopilot flies, the wheel
// follows the elevator trim (value 0..20000, mode 1); otherwise mode 0 lets
// the pilot's hand have it. Nothing is sent while the camera is not in a
// flying view, so the wheel keeps its last command.

#include "telemetry_process/MSFSTelemetryData.h"

#include <QObject>

#include <functional>
#include <optional>

namespace kelto::telemetry {

struct TrimCommand
{
    quint16 value = 0; // 0..20000
    quint8 mode = 0;   // 1 the autopilot drives the wheel, 0 no drive
    bool operator==(const TrimCommand &other) const { return value == other.value && mode == other.mode; }
};

// The command of one sample; none while the camera is inactive.
std::optional<TrimCommand> trimCommandFor(const MSFSTelemetryData &data);

} // namespace kelto::telemetry

class MSFS2024RotationEffectController : public QObject
{
    Q_OBJECT
public:
    // setValue: hands value and mode to the device (its result is not looked at).
    explicit MSFS2024RotationEffectController(std::function<void(quint16 value, quint8 mode)> setValue,
                                              QObject *parent = nullptr);

    void updateRotation(const MSFSTelemetryData &data);

private:
    std::function<void(quint16, quint8)> m_setValue;
};
