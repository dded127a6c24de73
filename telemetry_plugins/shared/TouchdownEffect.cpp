#include "telemetry_plugins/shared/TouchdownEffect.h"

float TouchdownEffect::evaluate(const MSFSTelemetryData &data)
{
    const bool gearOnGround = data.gearIsOnGround > 0.5;
    m_active = false;
    if (!m_params.enabled) {
        m_lastGearOnGround = gearOnGround;
        m_pulseEnd = 0;
        m_remaining = 0;
        return 0.0f;
    }

    const qint64 now = m_clock->nowMs();
    if (m_paused) {
        // Freeze a running pulse once; later paused samples leave what is
        // left of it alone, so it resumes with all of it.
        if (m_remaining == 0 && now < m_pulseEnd)
            m_remaining = m_pulseEnd - now;
        return 0.0f;
    }
    if (m_remaining > 0) {
        m_pulseEnd = now + m_remaining;
        m_remaining = 0;
    }
    if (now >= m_pulseEnd && gearOnGround && !m_lastGearOnGround)
        m_pulseEnd = now + m_params.duration;
    m_lastGearOnGround = gearOnGround;

    if (now < m_pulseEnd) {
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
    m_pulseEnd = 0;
    m_remaining = 0;
}
