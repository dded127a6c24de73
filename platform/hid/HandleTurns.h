#pragma once

// The turns of the calls on one HID handle: one call at a time, and a write
// or close that waits goes before the next read. The SDKs' workers read in a
// tight loop (each read waits up to its timeout on the handle), so a plain
// mutex went straight back to the reader and kept a writer out for hundreds
// of milliseconds: the vibration levels of that time were replaced unwritten.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kelto::platform::hid {

class HandleTurns
{
public:
    // A write or close: waits for the call under way.
    void enter()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiting;
        m_free.wait(lock, [this] { return !m_busy; });
        --m_waiting;
        m_busy = true;
    }
    // A read: false when no turn came within timeoutMs (never, for a negative
    // one); a call under way or waiting comes first.
    bool enterRead(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto mayRead = [this] { return !m_busy && m_waiting == 0; };
        if (timeoutMs < 0)
            m_free.wait(lock, mayRead);
        else if (!m_free.wait_for(lock, std::chrono::milliseconds(timeoutMs), mayRead))
            return false;
        m_busy = true;
        return true;
    }
    void leave()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        m_free.notify_all();
    }
    // The writes and closes waiting for their turn.
    int waiting() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_busy = false;
    int m_waiting = 0;
};

} // namespace kelto::platform::hid
