#include "telemetry_plugins/sdk/SdkFrame.h"

#include "platform/hid/HidTransport.h"

#include <system_error>

namespace kelto::sdk {

namespace {
std::chrono::steady_clock::time_point deadlineAfter(std::chrono::steady_clock::duration period)
{
    const auto now = std::chrono::steady_clock::now();
    if (now > std::chrono::steady_clock::time_point::max() - period)
        return std::chrono::steady_clock::time_point::max();
    return now + period;
}
} // namespace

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
    m_running = true;
    try {
        m_detection = std::thread([this] { detectionLoop(); });
        m_worker = std::thread([this] { workerLoop(); });
    } catch (const std::system_error &) {
        stopThreads();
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
    platform::hid::release();
    m_initialised = false;
}

void SdkFrame::stopThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_running = false;
        m_sleepWake.notify_all();
    }
    if (m_detection.joinable())
        m_detection.join();
    if (m_worker.joinable())
        m_worker.join();
}

bool SdkFrame::sleepUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    m_sleepWake.wait_until(lock, deadline, [this] { return !m_running.load(); });
    return m_running.load();
}

void SdkFrame::detectionLoop()
{
    while (m_running.load()) {
        m_passes.detect();
        if (!sleepUntil(deadlineAfter(kDetectionPeriod)))
            return;
    }
}

void SdkFrame::workerLoop()
{
    while (m_running.load()) {
        const bool idle = m_passes.work();
        if (idle && !sleepUntil(deadlineAfter(kIdleWorkerSleep)))
            return;
    }
}

} // namespace kelto::sdk
