#include "telemetry_plugins/sdk/BoundedWriter.h"

#include <algorithm>

namespace kelto::sdk {

namespace {
using Clock = std::chrono::steady_clock;

// Longer than a sleeping thread takes to wake, short against the bound.
constexpr std::chrono::microseconds kTakeSpin{500};
// A write that lasts longer is a device's USB transfer: sleep through it.
constexpr std::chrono::microseconds kWriteSpin{20};
// The gap between the reports of one sample's burst.
constexpr std::chrono::microseconds kNextJobSpin{20};

// Spins (yielding the processor) while the stage is `stage`, until `until`.
void spinWhile(const std::atomic<int> &value, int stage, Clock::time_point until)
{
    while (value.load(std::memory_order_acquire) == stage && Clock::now() < until)
        std::this_thread::yield();
}
} // namespace

BoundedWriter::~BoundedWriter()
{
    stop();
}

int BoundedWriter::write(const std::shared_ptr<platform::hid::Device> &device, const unsigned char *data,
                         std::size_t length, std::chrono::milliseconds bound)
{
    const Clock::time_point deadline = Clock::now() + bound;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stage == Done) // the result of a write whose caller gave up
            m_stage = Idle;
        if (m_stage != Idle || !device)
            return -1;
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { run(); });
        }
        m_device = device;
        m_data.assign(data, data + length);
        m_stage = Posted;
        m_wake.notify_one();
    }
    spinWhile(m_stage, Posted, std::min(deadline, Clock::now() + kTakeSpin));
    spinWhile(m_stage, Writing, std::min(deadline, Clock::now() + kWriteSpin));
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_done.wait_until(lock, deadline, [this] { return m_stage == Done; }))
        return -1; // stays busy until the device's write returns
    m_stage = Idle;
    return m_result;
}

void BoundedWriter::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void BoundedWriter::run()
{
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || m_stage == Posted; });
        if (m_stage != Posted)
            return; // stopped
        std::shared_ptr<platform::hid::Device> device = std::move(m_device);
        std::vector<unsigned char> data;
        data.swap(m_data);
        m_stage = Writing;
        lock.unlock();
        const int result = device->write(data.data(), data.size());
        device.reset(); // a closed handle closes here, after its last write
        lock.lock();
        m_result = result;
        m_stage = Done;
        m_done.notify_all();
        lock.unlock();
        spinWhile(m_stage, Done, Clock::now() + kNextJobSpin);
        spinWhile(m_stage, Idle, Clock::now() + kNextJobSpin);
    }
}

} // namespace kelto::sdk
