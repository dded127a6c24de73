#include "platform/hid/HidTransport.h"

#include <hidapi.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include <unistd.h>

namespace kelto::platform::hid {
namespace {

class HidapiDevice : public Device
{
public:
    explicit HidapiDevice(hid_device *device) : m_device(device) {}
    ~HidapiDevice() override { hid_close(m_device); }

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
    bool init() override { return hid_init() == 0; }
    void exit() override { hid_exit(); }

    std::vector<DeviceInfo> enumerate(unsigned short vendorId, unsigned short productId) override
    {
        std::vector<DeviceInfo> out;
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
        hid_device *device = hid_open_path(path.c_str());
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
    return backend().open(path, error ? error : &ignored);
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
