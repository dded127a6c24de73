#pragma once

// The frame every device SDK runs on: the counted HID layer, a detection
// thread (one pass per 100 ms) and a worker thread (paced by its 1 ms reads
// while a device is connected, 10 ms sleeps while none is), started by
// initialize and joined by shutdown. The SDK gives the passes; the frame
// owns the threads and the device mutex that guards the SDK's handles.

#include "telemetry_plugins/sdk/SdkTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kelto::sdk {

inline constexpr std::chrono::milliseconds kDetectionPeriod{100};
inline constexpr std::chrono::milliseconds kIdleWorkerSleep{10};
inline constexpr int kReadTimeoutMs = 1;
inline constexpr int kInputReportBytes = 64;
// The longest a send waits for the device to take one report.
inline constexpr std::chrono::milliseconds kWriteBound{50};

class SdkFrame
{
public:
    struct Passes
    {
        std::function<void()> detect;      // one detection pass (takes the device mutex itself)
        std::function<bool()> work;        // one worker pass; true when every device is disconnected
        std::function<void()> closeAll;    // after both threads ended: close and forget every handle
    };

    explicit SdkFrame(Passes passes);
    // Shuts down an SDK that is still initialised rather than leave its threads running.
    ~SdkFrame();
    SdkFrame(const SdkFrame &) = delete;
    SdkFrame &operator=(const SdkFrame &) = delete;

    // Ok when already initialised; HidInitFailed with nothing started when the
    // HID layer cannot start; SdkNotInit when a thread cannot be started.
    ErrorCode initialize();
    // Nothing when not initialised. Otherwise stops and joins both threads,
    // closes every handle and releases the HID layer.
    void shutdown();

    bool isInitialised() const { return m_initialised; }
    bool isRunning() const { return m_running.load(); }
    std::mutex &deviceMutex() { return m_deviceMutex; }

private:
    void detectionLoop();
    void workerLoop();
    // Sleeps until the deadline or until shutdown; false once running is cleared.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline);
    void stopThreads();

    Passes m_passes;
    bool m_initialised = false;
    std::atomic<bool> m_running{false};
    std::mutex m_deviceMutex;
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepWake;
    std::thread m_detection;
    std::thread m_worker;
};

} // namespace kelto::sdk
