#pragma once

// Writes output reports on a thread of its own so that the caller waits at
// most a bound: a device that stops taking reports (a hung write) costs the
// sample path one bound, after which every write fails at once until the
// hung one has returned.

#include "platform/hid/HidTransport.h"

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
    // the bound or an earlier write is still running.
    int write(const std::shared_ptr<platform::hid::Device> &device, const unsigned char *data,
              std::size_t length, std::chrono::milliseconds bound);
    // Waits for a running write and ends the thread (a later write starts it again).
    void stop();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::thread m_thread;
    std::shared_ptr<platform::hid::Device> m_device; // the job, while one is posted or running
    std::vector<unsigned char> m_data;
    bool m_busy = false;
    bool m_finished = false;
    bool m_stop = false;
    int m_result = -1;
};

} // namespace kelto::sdk
