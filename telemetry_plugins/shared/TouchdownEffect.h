#pragma once

// A bump of fixed length when the gear touches the ground.

#include "telemetry_plugins/shared/EffectClock.h"
#include "telemetry_plugins/shared/EffectPulse.h"
#include "telemetry_plugins/shared/FFBScene.h"
#include "telemetry_plugins/shared/TelemetryMotorEffect.h"

class TouchdownEffect final : public TelemetryMotorEffect
{
public:
    explicit TouchdownEffect(const kelto::telemetry::EffectClock &clock = kelto::telemetry::EffectClock::monotonic())
        : m_clock(&clock)
    {
        m_params.enabled = false;
    }

    float evaluate(const MSFSTelemetryData &data) override;
    // After a reset the aircraft counts as on the ground, so one that already
    // stands there gives no bump until it has left the ground.
    void reset() override;

    void setParams(const kelto::telemetry::TouchdownParams &params) { m_params = params; }
    const kelto::telemetry::TouchdownParams &params() const { return m_params; }

private:
    const kelto::telemetry::EffectClock *m_clock;
    kelto::telemetry::TouchdownParams m_params;
    bool m_lastGearOnGround = true;
    kelto::telemetry::EffectPulse m_pulse;
};
