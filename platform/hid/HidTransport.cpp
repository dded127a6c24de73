#include "platform/hid/HidTransport.h"

#include "platform/hid/HandleTurns.h"

#include <hidapi.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace kelto::platform::hid {
namespace {

// hidapi (hidraw) is not thread-safe, and every SDK calls it from threads of
// its own. hid_init, which hid_enumerate and hid_open_path run too, frees and
// replaces one process-wide error string, so those calls, and the ones that
// start, end or free the library's state, never run at the same time.
std::mutex g_libraryMutex;

// hidapi's read timeouts are whole milliseconds.
constexpr int kShortestReadMs = 1;

// Each call on a handle may free and replace the handle's own error string
// (the reader's and the writer's threads share a handle), so no two calls on
// one handle overlap. Every backend's handles keep that rule, so the fakes
// of the tests and benchmarks run under the library's own turns.
class TakingTurns : public Device
{
public:
    explicit TakingTurns(std::unique_ptr<Device> device) : m_device(std::move(device)) {}
    ~TakingTurns() override
    {
        m_turns.enter(); // the close waits for the call under way
        m_device.reset();
    }

    int write(const unsigned char *data, std::size_t length) override
    {
        m_turns.enter();
        const int written = m_device->write(data, length);
        m_turns.leave();
        return written;
    }
    int read(unsigned char *data, std::size_t length, int timeoutMs) override
    {
        // A write that the device is slow to take holds the handle; the read
        // then counts as one that timed out rather than stalling the worker
        // behind it.
        if (!m_turns.enterRead(timeoutMs))
            return 0;
        // The shortest read is the one the SDKs make while they send: held
        // for its whole wait, it would make nearly every write wait out the
        // read under way. It looks without waiting and then waits off the
        // handle; what comes in that wait, the next read takes.
        const bool shortest = timeoutMs > 0 && timeoutMs <= kShortestReadMs;
        const int got = m_device->read(data, length, shortest ? 0 : timeoutMs);
        m_turns.leave();
        if (shortest && got == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return got;
    }

private:
    std::unique_ptr<Device> m_device;
    HandleTurns m_turns;
};

class HidapiDevice : public Device
{
public:
    explicit HidapiDevice(hid_device *device) : m_device(device) {}
    ~HidapiDevice() override
    {
        std::lock_guard<std::mutex> libraryLock(g_libraryMutex);
        hid_close(m_device);
    }

    int write(const unsigned char *data, std::size_t length) override
    {
        return hid_write(m_device, data, length);
    }
    int read(unsigned char *data, std::size_t length, int timeoutMs) override
    {
        return hid_read_timeout(m_device, data, length, timeoutMs);
    }

private:
    hid_device *m_device;
};

class HidapiBackend : public Backend
{
public:
    bool init() override
    {
        std::lock_guard<std::mutex> lock(g_libraryMutex);
        return hid_init() == 0;
    }
    void exit() override
    {
        std::lock_guard<std::mutex> lock(g_libraryMutex);
        hid_exit();
    }

    std::vector<DeviceInfo> enumerate(unsigned short vendorId, unsigned short productId) override
    {
        std::vector<DeviceInfo> out;
        std::lock_guard<std::mutex> lock(g_libraryMutex);
        hid_device_info *list = hid_enumerate(vendorId, productId);
        for (const hid_device_info *entry = list; entry; entry = entry->next) {
            DeviceInfo info;
            info.path = entry->path ? entry->path : "";
            info.vendorId = entry->vendor_id;
            info.productId = entry->product_id;
            info.interfaceNumber = entry->interface_number;
            info.usagePage = entry->usage_page;
            info.usage = entry->usage;
            out.push_back(std::move(info));
        }
        hid_free_enumeration(list);
        return out;
    }

    std::unique_ptr<Device> open(const std::string &path, OpenError *error) override
    {
        hid_device *device = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_libraryMutex);
            device = hid_open_path(path.c_str());
        }
        if (device) {
            *error = OpenError::None;
            return std::make_unique<HidapiDevice>(device);
        }
        // hidapi keeps no errno for us; ask the node itself why. Without the
        // udev rule only root may open the maker's hidraw nodes.
        *error = (::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) ? OpenError::PermissionDenied
                                                                                 : OpenError::Failed;
        return nullptr;
    }
};

HidapiBackend g_hidapi;
std::atomic<Backend *> g_testBackend{nullptr};
std::mutex g_usersMutex;
int g_users = 0;

Backend &backend()
{
    Backend *test = g_testBackend.load();
    return test ? *test : g_hidapi;
}

} // namespace

bool acquire()
{
    std::lock_guard<std::mutex> lock(g_usersMutex);
    if (g_users == 0 && !backend().init())
        return false;
    ++g_users;
    return true;
}

void release()
{
    std::lock_guard<std::mutex> lock(g_usersMutex);
    if (g_users == 0)
        return;
    if (--g_users == 0)
        backend().exit();
}

std::vector<DeviceInfo> enumerate(unsigned short vendorId, unsigned short productId)
{
    return backend().enumerate(vendorId, productId);
}

std::shared_ptr<Device> open(const std::string &path, OpenError *error)
{
    OpenError ignored = OpenError::None;
    std::unique_ptr<Device> device = backend().open(path, error ? error : &ignored);
    if (!device)
        return nullptr;
    return std::make_shared<TakingTurns>(std::move(device));
}

int changeEventFd()
{
    return backend().changeEventFd();
}

void setBackendForTesting(Backend *backend)
{
    g_testBackend.store(backend);
}

} // namespace kelto::platform::hid
