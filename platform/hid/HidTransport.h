#pragma once

// The USB HID transport of the device SDKs: enumerate the top-level
// collections of one vendor and product id, open one by path, read with a
// timeout, write, close. The real backend is hidapi (hidraw); tests install a
// fake bus with setBackendForTesting.
//
// This library is shared: every telemetry plug-in of a process uses the one
// copy, so the count of HID users below is process-wide and one SDK's
// release never ends the HID layer under another.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kelto::platform::hid {

// One top-level collection of a device, as the enumeration reports it.
struct DeviceInfo
{
    std::string path;
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    int interfaceNumber = -1;
    unsigned short usagePage = 0;
    unsigned short usage = 0;
};

enum class OpenError { None, PermissionDenied, Failed };

// An open collection; destroying it closes it. read and write may be called
// from two threads at once; the calls on one handle take turns, and a write
// that waits goes before the next read. A read with the shortest timeout
// (1 ms) never waits on the handle: it looks, then waits off it, and what
// arrives in that wait comes with the next read.
class Device
{
public:
    virtual ~Device() = default;
    // The bytes written, or -1.
    virtual int write(const unsigned char *data, std::size_t length) = 0;
    // The bytes read, 0 when nothing arrived within timeoutMs, -1 on error
    // (the device is gone).
    virtual int read(unsigned char *data, std::size_t length, int timeoutMs) = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;
    virtual bool init() = 0;
    virtual void exit() = 0;
    virtual std::vector<DeviceInfo> enumerate(unsigned short vendorId, unsigned short productId) = 0;
    // Null when the collection does not open, with the cause in *error.
    virtual std::unique_ptr<Device> open(const std::string &path, OpenError *error) = 0;
    // An eventfd the backend signals when one of its devices came or went, for
    // a backend whose devices the kernel does not announce; -1 for none.
    virtual int changeEventFd() { return -1; }
};

// Every call below may come from any thread: the hidapi backend serialises
// what the library cannot run at the same time.

// Counted use of the HID layer: the first acquire starts it (false, and no
// use counted, when it cannot start), the last release ends it.
bool acquire();
void release();

std::vector<DeviceInfo> enumerate(unsigned short vendorId, unsigned short productId);
std::shared_ptr<Device> open(const std::string &path, OpenError *error = nullptr);
// The backend's own device events (see Backend::changeEventFd), beside the
// kernel's that DeviceChanges watches.
int changeEventFd();

// Test seam: the backend used from now on (null restores hidapi). Set it while
// no SDK uses the HID layer; the caller keeps it alive until it is replaced.
void setBackendForTesting(Backend *backend);

} // namespace kelto::platform::hid
