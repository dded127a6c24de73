#include "telemetry_plugins/shared/MSFS2024RotationEffectController.h"

#include <cmath>

namespace kelto::telemetry {

namespace {
constexpr double kFullTrim = 20000.0;
}

std::optional<TrimCommand> trimCommandFor(const MSFSTelemetryData &data)
{
    if (!isActiveCameraState(data.cameraState))
        return std::nullopt;
    TrimCommand command;
    if (data.autopilotMaster > 0.5) {
        // The trim arrives as a fraction of full travel; NaN and values not
        // above 0 give 0, values past full travel give full travel.
        const double v = data.elevatorTrimPctEx1 * kFullTrim;
        if (v > 0.0)
            command.value = static_cast<quint16>(v < kFullTrim ? std::floor(v + 0.5) : kFullTrim);
        command.mode = 1;
    }
    return command;
}

} // namespace kelto::telemetry

MSFS2024RotationEffectController::MSFS2024RotationEffectController(std::function<void(quint16, quint8)> setValue,
                                                                   QObject *parent)
    : QObject(parent), m_setValue(std::move(setValue))
{
}

void MSFS2024RotationEffectController::updateRotation(const MSFSTelemetryData &data)
{
    const std::optional<kelto::telemetry::TrimCommand> command = kelto::telemetry::trimCommandFor(data);
    if (command && m_setValue)
        m_setValue(command->value, command->mode);
}
