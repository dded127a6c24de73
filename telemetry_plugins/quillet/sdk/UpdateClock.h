#pragma once

// The time base of the trim wheel's firmware update: a monotonic clock in
// nanoseconds and a sleep until a deadline that shutting the SDK down cuts
// short. Every wait of the update goes through it, so tests run the whole
// update, retries and timeouts included, on a clock of their own.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kelto::quillet {

class UpdateClock
{
public:
    virtual ~UpdateClock() = default;
    virtual int64_t nowNs() = 0;
    // Returns at the deadline, or earlier once interrupt() has been called.
    virtual void sleepUntil(int64_t deadlineNs) = 0;
    // Ends the current sleep and every later one at once; reset() undoes it.
    virtual void interrupt() = 0;
    virtual void reset() = 0;
    // How long a device read may block while the update waits `waitMs` for a
    // reply; whatever is left of the wait is then slept on this clock.
    virtual int readBlockMs(int waitMs) { return waitMs; }

    // Now plus the period; a deadline that would overflow is the largest time.
    int64_t deadlineAfterMs(int64_t periodMs);
    void sleepMs(int64_t periodMs) { sleepUntil(deadlineAfterMs(periodMs)); }

    // The steady clock of the process.
    static std::unique_ptr<UpdateClock> steady();
};

// Tests only: the clock that every SDK constructed from now on uses for its
// update (nothing: the steady clock). The factory is called once per SDK.
using UpdateClockFactory = std::unique_ptr<UpdateClock> (*)();
void setUpdateClockFactoryForTesting(UpdateClockFactory factory);
std::unique_ptr<UpdateClock> makeUpdateClock();

} // namespace kelto::quillet
