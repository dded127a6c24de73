#pragma once

// One open HID collection of an SDK (a device's handle) with its writer, and
// the search that opens collections by the device tables. The owner guards
// every call with its device mutex, except read, which the worker runs on a
// handle it took under the mutex.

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
    // A new handle; what was queued for the old one is dropped.
    void setHandle(Handle handle);
    // Forgets the handle; it closes once no write or read uses it any more.
    void close() { setHandle(nullptr); }
    // Queues the reports as one job of `kind` (the newest job of a kind
    // replaces one not written yet) and returns at once: WriteFailed when an
    // earlier write failed, or one hangs, and that was not told yet; else Ok.
    ErrorCode send(std::uint32_t kind, std::initializer_list<ReportBytes> reports);
    // Writes one report in turn and waits for it within the write bound: Ok, or WriteFailed.
    ErrorCode writeAndWait(const unsigned char *report, std::size_t length);
    // The read step's timeout: short while reports are being sent, long once
    // the device has been quiet for a while, so an idle device costs no
    // polling. A read and a write on one handle do not overlap (the HID
    // layer's rule), so a long read would hold back the reports of a flight;
    // only the first report after a quiet spell waits for one. An input
    // report or a lost device ends a read at once either way.
    int readTimeoutMs() const;
    // Ends the writer's thread (shutdown).
    void stopWriter() { m_writer.stop(); }

private:
    Handle m_handle;
    BoundedWriter m_writer{kWriteBound};
};

// One read step's read: a zeroed 64-byte frame, the given timeout.
int readFrame(const Handle &handle, InputFrame &frame, int timeoutMs);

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
