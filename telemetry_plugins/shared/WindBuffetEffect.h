#pragma once

// Airframe buffet while airborne with the gear out: a level per band of the
// true airspeed relative to the barber-pole speed.

#include "telemetry_plugins/shared/FFBScene.h"
#include "telemetry_plugins/shared/TelemetryMotorEffect.h"

class WindBuffetEffect final : public TelemetryMotorEffect
{
public:
    WindBuffetEffect() { m_params.enabled = false; }

    float evaluate(const MSFSTelemetryData &data) override;
    void reset() override;

    void setParams(const kelto::telemetry::WindBuffetParams &params) { m_params = params; }
    const kelto::telemetry::WindBuffetParams &params() const { return m_params; }

private:
    kelto::telemetry::WindBuffetParams m_params;
};
