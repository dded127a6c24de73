#pragma once

// One vibration effect: turns each sample into a level from 0 (silent) to 1.
// The mixer sets paused before every evaluation (the simulator's camera is
// not in a flying view); a paused effect is silent and its running pulse or
// phase waits until the camera is back.

#include "telemetry_process/MSFSTelemetryData.h"

class TelemetryMotorEffect
{
public:
    virtual ~TelemetryMotorEffect() = default;
    virtual float evaluate(const MSFSTelemetryData &data) = 0;
    // Clears active and paused, and the effect's own runtime state.
    virtual void reset() = 0;

    bool isActive() const { return m_active; }
    void setPaused(bool paused) { m_paused = paused; }

protected:
    // Levels above 1 are capped; anything not above 0 (NaN included) is 0.
    static float clampLevel(float level) { return level > 0.0f ? (level < 1.0f ? level : 1.0f) : 0.0f; }

    bool m_active = false; // the effect produces output in the current sample
    bool m_paused = false;
};
