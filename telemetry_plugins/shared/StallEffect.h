#pragma once

// Shaking near the stall: irregular on/off phases of random length while the
// wing is stalled, a regular pulse while only the stall warning sounds.

#include "telemetry_plugins/shared/EffectClock.h"
#include "telemetry_plugins/shared/FFBScene.h"
#include "telemetry_plugins/shared/TelemetryMotorEffect.h"

#include <functional>

class StallEffect final : public TelemetryMotorEffect
{
public:
    // A uniformly distributed 32-bit number per call.
    using RandomSource = std::function<quint32()>;

    // random: empty means the process's global generator.
    explicit StallEffect(const kelto::telemetry::EffectClock &clock = kelto::telemetry::EffectClock::monotonic(),
                         RandomSource random = {});

    float evaluate(const MSFSTelemetryData &data) override;
    // Irregular phase off, regular phase on: the first warning sample starts
    // with a silent phase, the first stalled sample with a shaking one.
    void reset() override;

    void setParams(const kelto::telemetry::StallParams &params) { m_params = params; }
    const kelto::telemetry::StallParams &params() const { return m_params; }

private:
    qint64 irregularPhaseLength();

    const kelto::telemetry::EffectClock *m_clock;
    RandomSource m_random;
    kelto::telemetry::StallParams m_params;
    qint64 m_nextIrregularToggle = 0; // ms
    bool m_irregularOn = false;
    qint64 m_nextRegularToggle = 0; // ms
    bool m_regularOn = true;
    qint64 m_savedIrregularToggle = 0; // ms, kept over a pause
    qint64 m_savedRegularToggle = 0;   // ms, kept over a pause
};
