#pragma once

// The trim wheel's firmware update: into the boot loader, erase, every packet
// with its acknowledgement, back to the application. It runs on the SDK's
// worker thread, owns the wheel's handle while it runs, reports through the
// update callback and writes its step lines to standard output and error.

#include "telemetry_plugins/quillet/sdk/QuilletProtocol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelto::quillet {

class UpdateClock;

// What the update needs of the SDK: the wheel's one handle and its search.
class FirmwareLink
{
public:
    virtual ~FirmwareLink() = default;
    virtual bool hasHandle() = 0;
    // The update ignores write results: a lost report shows up as a missing
    // acknowledgement.
    virtual void writeReport(const protocol::Bytes &report) = 0;
    // hid_read_timeout on the handle: bytes read, 0 for nothing, negative on error.
    virtual int readFrame(uint8_t *buffer, std::size_t length, int timeoutMs) = 0;
    virtual void closeHandle() = 0;
    // Searches the boot loader's collection; true when its handle is open.
    virtual bool openBootLoader() = 0;
    // Searches the application's collection; when it opens, the wheel counts
    // as connected again (connect type 1).
    virtual bool openApplication() = 0;
    // Set once the SDK shuts down: the update ends at its next step.
    virtual bool stopping() const = 0;
};

// Runs the whole update; true when the application came back. The packets
// have passed protocol::imageProblem.
bool runFirmwareUpdate(FirmwareLink &link, UpdateClock &clock,
                       const std::vector<protocol::Bytes> &packets,
                       const UpdateCallback &callback);

} // namespace kelto::quillet
