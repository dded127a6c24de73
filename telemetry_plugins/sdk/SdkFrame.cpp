/*
 * Starts and stops the detection and worker threads around the caller's passes. initialize() takes
 * the HID layer, then the change watcher, then the threads, and shutdown() undoes this in reverse,
 * closing the handles once both threads are joined. The worker sleeps when its pass reports
 * nothing connected, and a finished detection pass wakes it through m_passDone.
 */
#include "telemetry_plugins/sdk/SdkFrame.h"

#include "platform/hid/HidTransport.h"

#include <QDebug>

#include <system_error>

namespace kelto::sdk {

SdkFrame::SdkFrame(Passes passes) : m_passes(std::move(passes)) {}

SdkFrame::~SdkFrame()
{
    shutdown();
}

ErrorCode SdkFrame::initialize()
{
    if (m_initialised)
        return Ok;
    if (!platform::hid::acquire())
        return HidInitFailed;
    m_changes = std::make_unique<platform::hid::DeviceChanges>();
    static std::once_flag told;
    if (!m_changes->watching()) {
        std::call_once(told, [] {
            qWarning().noquote() << QStringLiteral("HID: udev device events unavailable, devices are searched every %1 s")
                                        .arg(kSafetySearchPeriod.count() / 1000);
        });
    }
    // Set before the threads exist, because both loops test it first and would otherwise end at
    // once.
    m_running = true;
    try {
        m_detection = std::thread([this] { detectionLoop(); });
        m_worker = std::thread([this] { workerLoop(); });
    } catch (const std::system_error &) {
        // The first thread may already be running when the second fails to start, so it has to be
        // joined before the watcher it uses is destroyed.
        stopThreads();
        m_changes.reset();
        platform::hid::release();
        return SdkNotInit;
    }
    m_initialised = true;
    return Ok;
}

void SdkFrame::shutdown()
{
    if (!m_initialised)
        return;
    stopThreads();
    if (m_passes.closeAll) {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        m_passes.closeAll();
    }
    m_changes.reset();
    platform::hid::release();
    m_initialised = false;
}

void SdkFrame::requestPass()
{
    if (m_changes)
        m_changes->wake();
}

void SdkFrame::stopThreads()
{
    {
        // Changed under the sleep mutex so that the worker cannot test the flag, miss the
        // notification and then sleep out its full period.
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_running = false;
        m_sleepWake.notify_all();
    }
    m_changes->wake();
    // Neither thread may get here itself, as a thread cannot join itself.
    if (m_detection.joinable())
        m_detection.join();
    if (m_worker.joinable())
        m_worker.join();
}

void SdkFrame::detectionLoop()
{
    while (m_running.load()) {
        m_passes.detect();
        {
            std::lock_guard<std::mutex> lock(m_sleepMutex);
            m_passDone = true;
            m_sleepWake.notify_all();
        }
        m_changes->wait(kSafetySearchPeriod);
    }
}

void SdkFrame::workerLoop()
{
    while (m_running.load()) {
        if (!m_passes.work())
            continue;
        // Nothing connected: only a detection pass can change that (or hand
        // over a firmware job).
        std::unique_lock<std::mutex> lock(m_sleepMutex);
        // The flag keeps a pass that finished before this wait began from being missed; clearing
        // it afterwards makes the next sleep wait for a new pass.
        m_sleepWake.wait_for(lock, kSafetySearchPeriod, [this] { return m_passDone || !m_running.load(); });
        m_passDone = false;
    }
}

} // namespace kelto::sdk
