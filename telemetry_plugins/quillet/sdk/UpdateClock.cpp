/*
 * Implements the deadline clock on the process's steady clock and picks the clock that
 * makeUpdateClock hands out. A sleeper waits on a condition variable, and interrupt() sets a flag
 * under the same mutex that ends the wait. The flag stays set until reset(), which therefore has
 * to come before the next sleep that should last.
 */
#include "telemetry_plugins/quillet/sdk/UpdateClock.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace kelto::quillet {

namespace {

class SteadyClock final : public UpdateClock
{
public:
    int64_t nowNs() override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void sleepUntil(int64_t deadlineNs) override
    {
        const std::chrono::steady_clock::time_point deadline{std::chrono::nanoseconds(deadlineNs)};
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate sends a spurious wake-up back to sleep and returns at once when the
        // interrupt came before the sleep.
        m_wake.wait_until(lock, deadline, [this] { return m_interrupted; });
    }

    void interrupt() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_interrupted = true;
        }
        m_wake.notify_all();
    }

    void reset() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interrupted = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_interrupted = false;
};

std::atomic<UpdateClockFactory> &factorySlot()
{
    static std::atomic<UpdateClockFactory> slot{nullptr};
    return slot;
}

} // namespace

int64_t UpdateClock::deadlineAfterMs(int64_t periodMs)
{
    const int64_t now = nowNs();
    const int64_t largest = std::numeric_limits<int64_t>::max();
    // Compares by division because the product itself could overflow. With now at 5000000 and a
    // period of 20 the result is 25000000.
    if (periodMs > (largest - now) / 1000000)
        return largest;
    return now + periodMs * 1000000;
}

std::unique_ptr<UpdateClock> UpdateClock::steady()
{
    return std::make_unique<SteadyClock>();
}

void setUpdateClockFactoryForTesting(UpdateClockFactory factory)
{
    factorySlot().store(factory);
}

std::unique_ptr<UpdateClock> makeUpdateClock()
{
    const UpdateClockFactory factory = factorySlot().load();
    return factory ? factory() : UpdateClock::steady();
}

} // namespace kelto::quillet
