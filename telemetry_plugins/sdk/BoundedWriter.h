#pragma once

// Writes output reports on a thread of its own so that the caller waits at
// most a bound: a device that stops taking reports (a hung write) costs the
// sample path one bound, after which every write fails at once until the
// hung one has returned.
//
// A report takes the device about a microsecond on a fast path, while putting
// a sleeping thread to work and back costs tens of microseconds each way. So
// both sides spin briefly before they sleep: the caller while its report
// waits to be taken and for a short write to end, the thread for the next
// report of a burst (a sample sends several in a row).

#include "platform/hid/HidTransport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelto::sdk {

class BoundedWriter
{
public:
    BoundedWriter() = default;
    ~BoundedWriter();
    BoundedWriter(const BoundedWriter &) = delete;
    BoundedWriter &operator=(const BoundedWriter &) = delete;

    // What the device's write returned, or -1 when it did not return within
    // the bound or an earlier write is still running. One caller at a time.
    int write(const std::shared_ptr<platform::hid::Device> &device, const unsigned char *data,
              std::size_t length, std::chrono::milliseconds bound);
    // Waits for a running write and ends the thread (a later write starts it again).
    void stop();

private:
    // Idle -> Posted (write) -> Writing (thread) -> Done (thread) -> Idle (the
    // caller takes the result, or the next write drops an abandoned one).
    enum Stage { Idle, Posted, Writing, Done };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::thread m_thread;
    std::atomic<int> m_stage{Idle}; // changed under m_mutex, read by the spins without it
    std::shared_ptr<platform::hid::Device> m_device; // the job, while one is posted or running
    std::vector<unsigned char> m_data;
    bool m_stop = false;
    int m_result = -1;
};

} // namespace kelto::sdk
