#pragma once

// The frame every device SDK runs on: the counted HID layer, a detection
// thread and a worker thread, started by initialize and joined by shutdown.
// The SDK gives the passes; the frame owns the threads and the device mutex
// that guards the SDK's handles.
//
// The detection thread searches once at start, then whenever the kernel says
// a HID device came or went, when the SDK asks for a pass (a device was
// lost, a firmware job was requested) and, as a safety net, every few
// seconds. The worker runs its passes while a device is connected (paced by
// its reads) and sleeps while none is, until a detection pass has run.

#include "platform/hid/HidHotplug.h"
#include "telemetry_plugins/sdk/SdkTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kelto::sdk {

// A search even without a device event: catches an event that was missed
// and a device that could not be opened when it appeared.
inline constexpr std::chrono::milliseconds kSafetySearchPeriod{5000};
// The read step's timeout while a device is being sent to, and once it has
// been quiet for the window (see HidChannel::readTimeoutMs).
inline constexpr int kReadTimeoutMs = 1;
inline constexpr int kIdleReadTimeoutMs = 20;
inline constexpr std::chrono::milliseconds kSendsActiveWindow{1000};
inline constexpr int kInputReportBytes = 64;
// The longest a write may take before the sends tell it as failed.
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
    // Runs a detection pass soon (a device was lost, a job waits for the
    // pass); nothing when not initialised.
    void requestPass();

    bool isInitialised() const { return m_initialised; }
    bool isRunning() const { return m_running.load(); }
    std::mutex &deviceMutex() { return m_deviceMutex; }

private:
    void detectionLoop();
    void workerLoop();
    void stopThreads();

    Passes m_passes;
    bool m_initialised = false;
    std::atomic<bool> m_running{false};
    std::mutex m_deviceMutex;
    std::unique_ptr<platform::hid::DeviceChanges> m_changes;
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepWake;
    bool m_passDone = false; // a detection pass ran since the worker last slept
    std::thread m_detection;
    std::thread m_worker;
};

} // namespace kelto::sdk
