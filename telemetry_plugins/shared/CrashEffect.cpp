#include "telemetry_plugins/shared/CrashEffect.h"

float CrashEffect::evaluate(const MSFSTelemetryData &data)
{
    m_active = false;
    if (!m_params.enabled) {
        reset();
        return 0.0f;
    }

    const qint64 now = m_clock->nowMs();
    const float barberPole = static_cast<float>(data.airspeedBarberPole);
    const float airspeed = static_cast<float>(data.airspeedTrue);
    if (!(barberPole > 0.0f)) {
        // Without a reported barber-pole speed there is no scale to fall on.
        m_previousAirspeedTrue = airspeed;
        return 0.0f;
    }
    if (m_paused) {
        // Freeze a running pulse once (see TouchdownEffect).
        if (m_remaining == 0 && now < m_pulseEnd)
            m_remaining = m_pulseEnd - now;
        return 0.0f;
    }
    if (m_remaining > 0) {
        m_pulseEnd = now + m_remaining;
        m_remaining = 0;
    }
    if (now >= m_pulseEnd && m_previousAirspeedTrue > barberPole * m_params.speed1
        && airspeed < barberPole * m_params.speed2)
        m_pulseEnd = now + m_params.duration;
    m_previousAirspeedTrue = airspeed;

    if (now < m_pulseEnd) {
        m_active = true;
        return clampLevel(m_params.motor);
    }
    return 0.0f;
}

void CrashEffect::reset()
{
    m_active = false;
    m_paused = false;
    m_previousAirspeedTrue = 0.0f;
    m_pulseEnd = 0;
    m_remaining = 0;
}
