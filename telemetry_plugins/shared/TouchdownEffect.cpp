#include "telemetry_plugins/shared/TouchdownEffect.h"

float TouchdownEffect::evaluate(const MSFSTelemetryData &data)
{
    const bool gearOnGround = data.gearIsOnGround > 0.5;
    m_active = false;
    if (!m_params.enabled) {
        m_lastGearOnGround = gearOnGround;
        m_pulse.clear();
        return 0.0f;
    }

    const qint64 now = m_clock->nowMs();
    if (m_paused) {
        // The gear's last state stays too: a touchdown while paused gives
        // its bump when the camera is back.
        m_pulse.freeze(now);
        return 0.0f;
    }
    m_pulse.resume(now);
    if (gearOnGround && !m_lastGearOnGround)
        m_pulse.startIfIdle(now, m_params.duration);
    m_lastGearOnGround = gearOnGround;

    if (m_pulse.running(now)) {
        m_active = true;
        return clampLevel(m_params.motor);
    }
    return 0.0f;
}

void TouchdownEffect::reset()
{
    m_active = false;
    m_paused = false;
    m_lastGearOnGround = true;
    m_pulse.clear();
}
