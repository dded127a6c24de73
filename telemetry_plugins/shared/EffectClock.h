#pragma once

// The time base of the telemetry effects: milliseconds of a monotonic clock,
// so a system clock set back or forward never stretches or cuts a pulse.
// Effects take it by reference, so tests drive time by hand.

#include <QtGlobal>

namespace kelto::telemetry {

class EffectClock
{
public:
    virtual ~EffectClock() = default;
    // Milliseconds since an arbitrary start; never goes back, always above 0
    // (0 stands for "no time set" in the effects' state).
    virtual qint64 nowMs() const = 0;

    // The process's monotonic clock.
    static const EffectClock &monotonic();
};

} // namespace kelto::telemetry
