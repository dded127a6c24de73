#pragma once

// One open HID collection of an SDK (a device's handle) with its bounded
// writer, and the search that opens collections by the device tables. The
// owner guards every call with its device mutex, except read, which the
// worker runs on a handle it took under the mutex.

#include "platform/hid/HidTransport.h"
#include "telemetry_plugins/sdk/BoundedWriter.h"
#include "telemetry_plugins/sdk/SdkFrame.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelto::sdk {

// A top-level collection of a device table; -1 matches any usage page or usage.
struct Collection
{
    int interfaceNumber = 0;
    int usagePage = -1;
    int usage = -1;

    bool matches(const platform::hid::DeviceInfo &info) const;
};

using Handle = std::shared_ptr<platform::hid::Device>;
using InputFrame = std::array<unsigned char, kInputReportBytes>;

class HidChannel
{
public:
    const Handle &handle() const { return m_handle; }
    void setHandle(Handle handle) { m_handle = std::move(handle); }
    // Forgets the handle; it closes once no write or read uses it any more.
    void close() { m_handle.reset(); }
    // Writes one report within the write bound: Ok, or WriteFailed.
    ErrorCode write(const unsigned char *report, std::size_t length);
    // Ends the writer's thread (shutdown).
    void stopWriter() { m_writer.stop(); }

private:
    Handle m_handle;
    BoundedWriter m_writer;
};

// One read step's read: a zeroed 64-byte frame, the 1 ms timeout.
int readFrame(const Handle &handle, InputFrame &frame);

// Opens collections of the maker's devices. A collection that cannot be
// opened for lack of permission is logged once per path.
class DeviceSearch
{
public:
    explicit DeviceSearch(const char *sdkName) : m_sdkName(sdkName) {}

    // Walks the enumeration of one product id in order: for each wanted
    // collection, the first matching entry that opens. Stops when every one is
    // open; the handles come back in the order of `wanted` (null: none opened).
    std::vector<Handle> openFirst(unsigned short productId, const std::vector<Collection> &wanted);
    // The same for a single collection.
    Handle openFirst(unsigned short productId, const Collection &wanted);

private:
    const char *m_sdkName;
    std::set<std::string> m_deniedPaths;
};

} // namespace kelto::sdk
