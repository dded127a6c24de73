/*
 * Detects a sudden loss of airspeed between two samples and answers with a motor level for a fixed
 * time. The pulse object does the timing; the previous airspeed is carried from call to call.
 */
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
    // Written as a negation so that NaN is caught too.
    if (!(barberPole > 0.0f)) {
        // Without a reported barber-pole speed there is no scale to fall on.
        m_previousAirspeedTrue = airspeed;
        return 0.0f;
    }
    if (m_paused) {
        // The previous airspeed is not updated here, so the first sample after the pause is
        // compared with one from before it.
        m_pulse.freeze(now);
        return 0.0f;
    }
    m_pulse.resume(now);
    // With the default fractions and a barber pole of 300, the speed must fall from above 90 to
    // below 30.
    if (m_previousAirspeedTrue > barberPole * m_params.speed1 && airspeed < barberPole * m_params.speed2)
        m_pulse.startIfIdle(now, m_params.duration);
    m_previousAirspeedTrue = airspeed;

    if (m_pulse.running(now)) {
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
    m_pulse.clear();
}
