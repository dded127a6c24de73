#pragma once

// The writer of one device: a thread of its own writes the device's output
// reports, so that a send costs the sample path only the queueing. On a real
// device a write blocks for its USB transfer (milliseconds); waiting for it
// per report would take a good part of a 60 Hz frame.
//
// The queue keeps only the newest job of each kind once the device falls
// behind: a new vibration level replaces one that has waited the bound
// without being written, so a slow or stalled device never makes the queue
// grow and never gets stale values after fresh ones. A job that waits less
// is written in turn: when the sample thread was held up and hands over a
// few samples at once, every value goes out as the flight made it.
// A job is one or more reports written in order; once one of them fails the
// rest of the job is skipped (the screen record's second half is useless
// without the first).
//
// A failed write is told to the next send, once. A write that does not
// return within the bound (a hung device) counts as failed from then on:
// every send tells it until the write has returned.

#include "platform/hid/HidTransport.h"
#include "telemetry_plugins/sdk/SdkTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelto::sdk {

struct ReportBytes
{
    const unsigned char *data;
    std::size_t length;
};

class BoundedWriter
{
public:
    explicit BoundedWriter(std::chrono::milliseconds bound) : m_bound(bound) {}
    ~BoundedWriter();
    BoundedWriter(const BoundedWriter &) = delete;
    BoundedWriter &operator=(const BoundedWriter &) = delete;

    // Queues the reports as one job of `kind` for the device and returns at
    // once: WriteFailed when an earlier write failed and that was not told yet,
    // or while a write hangs beyond the bound; else Ok. The job is queued
    // either way, so the newest values go out once the device takes reports.
    ErrorCode post(const std::shared_ptr<platform::hid::Device> &device, std::uint32_t kind,
                   std::initializer_list<ReportBytes> reports);
    // Writes one report after every queued job and waits for it, at most the
    // bound: what the device's write returned, or -1. For exchanges whose
    // order and replies matter (the firmware update).
    int writeAndWait(const std::shared_ptr<platform::hid::Device> &device, const unsigned char *data,
                     std::size_t length);
    // Drops the queued jobs and an untold failure: the handle they were for is
    // gone. A write under way ends on its old handle; its result is dropped.
    void discard();
    // True when nothing is queued or being written.
    bool idle() const;
    // True when idle and nothing was posted for `window`.
    bool quietFor(std::chrono::milliseconds window) const;
    // Waits for a running write and ends the thread (a later post starts it again).
    void stop();

private:
    struct Job
    {
        std::uint32_t kind = 0;
        bool waited = false; // a writeAndWait job: never replaced, result kept for its caller
        std::uint64_t id = 0;
        std::chrono::steady_clock::time_point queuedAt;
        std::shared_ptr<platform::hid::Device> device;
        std::vector<std::vector<unsigned char>> reports;
    };
    using Clock = std::chrono::steady_clock;

    void run();
    void startLocked();
    // Under m_mutex: the failure a send tells now, if any.
    bool takeFailureLocked();

    const std::chrono::milliseconds m_bound;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::thread m_thread;
    bool m_stop = false;
    std::deque<Job> m_queue;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_generation = 0; // advanced by discard: results of older jobs are dropped
    Clock::time_point m_lastPost;
    bool m_writing = false;
    Clock::time_point m_writeStart;
    bool m_hangTold = false; // the running write's hang was told to a send
    bool m_failed = false;   // a failed write not told yet
    std::uint64_t m_doneId = 0; // the last waited job that ended, with its result
    int m_doneResult = -1;
};

} // namespace kelto::sdk
