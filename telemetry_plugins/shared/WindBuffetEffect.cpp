/*
 * Chooses one of four motor levels by checking the airspeed against three limits, each a fraction
 * of the barber-pole speed.
 */
#include "telemetry_plugins/shared/WindBuffetEffect.h"

float WindBuffetEffect::evaluate(const MSFSTelemetryData &data)
{
    const bool eligible = m_params.enabled && !(data.simOnGround > 0.5) && data.gearTotalPctExtended > 0.0;
    m_active = eligible;
    if (m_paused) {
        m_active = false;
        return 0.0f;
    }
    if (!eligible)
        return 0.0f;

    const float barberPole = static_cast<float>(data.airspeedBarberPole);
    const float airspeed = static_cast<float>(data.airspeedTrue);
    // The first limit above the airspeed wins: with a barber pole of 200 and speed1 at 0.5, 90
    // gives motor1 while 100 already moves on.
    if (airspeed < barberPole * m_params.speed1)
        return clampLevel(m_params.motor1);
    if (airspeed < barberPole * m_params.speed2)
        return clampLevel(m_params.motor2);
    if (airspeed < barberPole * m_params.speed3)
        return clampLevel(m_params.motor3);
    return clampLevel(m_params.motor4);
}

void WindBuffetEffect::reset()
{
    m_active = false;
    m_paused = false;
}
