#include "telemetry_plugins/shared/EffectClock.h"

#include <chrono>

namespace kelto::telemetry {

namespace {
class SteadyClock final : public EffectClock
{
public:
    qint64 nowMs() const override
    {
        using namespace std::chrono;
        // Offset by one so that even a reading taken right at the clock's
        // start is a time and not the "unset" 0.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
    }
};
} // namespace

const EffectClock &EffectClock::monotonic()
{
    static const SteadyClock clock;
    return clock;
}

} // namespace kelto::telemetry
