#pragma once

// A jolt of fixed length when the true airspeed collapses from one sample to
// the next (from above speed1 to below speed2 of the barber-pole speed).

#include "telemetry_plugins/shared/EffectClock.h"
#include "telemetry_plugins/shared/EffectPulse.h"
#include "telemetry_plugins/shared/FFBScene.h"
#include "telemetry_plugins/shared/TelemetryMotorEffect.h"

class CrashEffect final : public TelemetryMotorEffect
{
public:
    explicit CrashEffect(const kelto::telemetry::EffectClock &clock = kelto::telemetry::EffectClock::monotonic())
        : m_clock(&clock)
    {
        m_params.enabled = false;
    }

    float evaluate(const MSFSTelemetryData &data) override;
    void reset() override;

    void setParams(const kelto::telemetry::CrashParams &params) { m_params = params; }
    const kelto::telemetry::CrashParams &params() const { return m_params; }

private:
    const kelto::telemetry::EffectClock *m_clock;
    kelto::telemetry::CrashParams m_params;
    float m_previousAirspeedTrue = 0.0f;
    kelto::telemetry::EffectPulse m_pulse;
};
