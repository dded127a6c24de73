#include "telemetry_plugins/sdk/BoundedWriter.h"

namespace kelto::sdk {

BoundedWriter::~BoundedWriter()
{
    stop();
}

int BoundedWriter::write(const std::shared_ptr<platform::hid::Device> &device, const unsigned char *data,
                         std::size_t length, std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_busy || !device)
        return -1;
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }
    m_device = device;
    m_data.assign(data, data + length);
    m_busy = true;
    m_finished = false;
    m_wake.notify_all();
    if (!m_done.wait_for(lock, bound, [this] { return m_finished; }))
        return -1; // stays busy until the device's write returns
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
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || (m_busy && !m_finished); });
        if (m_busy && !m_finished) {
            std::shared_ptr<platform::hid::Device> device = m_device;
            std::vector<unsigned char> data;
            data.swap(m_data);
            lock.unlock();
            const int result = device->write(data.data(), data.size());
            device.reset(); // a closed handle closes here, after its last write
            lock.lock();
            m_device.reset();
            m_result = result;
            m_finished = true;
            m_busy = false;
            m_done.notify_all();
            continue;
        }
        if (m_stop)
            return;
    }
}

} // namespace kelto::sdk
