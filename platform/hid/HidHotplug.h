#pragma once

// When a device search is worth running: the kernel's word, through a udev
// monitor on the hidraw subsystem, that a HID device came or went. A search
// enumerates every HID device of the system, so running it on a short poll
// costs a process with nothing plugged a steady share of a core; waiting
// for the event costs nothing until something changes.

#include <chrono>
#include <memory>

namespace kelto::platform::hid {

class DeviceChanges
{
public:
    // Opens the monitor. Without udev (no netlink socket) waits end only by
    // their timeout or wake().
    DeviceChanges();
    ~DeviceChanges();
    DeviceChanges(const DeviceChanges &) = delete;
    DeviceChanges &operator=(const DeviceChanges &) = delete;

    // Whether the kernel's hidraw events reach this watch.
    bool watching() const;
    // Returns when a hidraw device was added, removed or changed, when wake()
    // was called or when the timeout passed. The events that follow the first
    // one closely are taken with it: a device's collections appear one after
    // another, and a search between them would find only part of the device.
    void wait(std::chrono::milliseconds timeout);
    // Ends the current or the next wait at once; from any thread.
    void wake();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace kelto::platform::hid
