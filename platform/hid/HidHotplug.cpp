/*
 * Blocks a device search until a hidraw event, a backend event or a wake() arrives, or the timeout
 * passes. The Watch polls three descriptors together; a change starts a settling phase in
 * DeviceChanges::wait, while a wake or a timeout returns straight away. The caller is not told
 * which of these ended the wait.
 */
#include "platform/hid/HidHotplug.h"

#include "platform/hid/HidTransport.h"

#include <libudev.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kelto::platform::hid {

namespace {
// Long enough for the rest of one device's collections to appear, short
// against the time in which a plugged device must be found.
constexpr int kSettleMs = 30;
// Bounds the settling: a steady stream of events holds wait() for about 5 x 30 = 150 ms more.
constexpr int kMaxSettleRounds = 5;

// The first read resets the counter to zero and the second fails with EAGAIN, which ends the loop.
// The descriptor must be non-blocking, or that second read would hang.
void drainEventFd(int fd)
{
    std::uint64_t count = 0;
    while (fd >= 0 && ::read(fd, &count, sizeof count) == sizeof count) {
    }
}
} // namespace

struct DeviceChanges::Watch
{
    udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    int monitorFd = -1;
    int wakeFd = -1;
    int backendFd = -1; // a test backend's own events, beside the kernel's

    Watch()
    {
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        backendFd = changeEventFd();
        context = udev_new();
        if (context)
            monitor = udev_monitor_new_from_netlink(context, "udev"); // after the rules set the node's rights
        // The filter goes in before receiving starts, so other subsystems' events do not queue. If
        // a step fails, monitorFd stays -1, which poll() skips.
        if (monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) >= 0
            && udev_monitor_enable_receiving(monitor) >= 0) {
            monitorFd = udev_monitor_get_fd(monitor);
        }
    }

    ~Watch()
    {
        // Releasing the monitor closes monitorFd too; backendFd came from the backend and is left
        // open.
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void drainMonitor()
    {
        if (!monitor)
            return;
        while (udev_device *device = udev_monitor_receive_device(monitor))
            udev_device_unref(device);
    }

    enum Outcome { Timeout, Woken, Changed };

    Outcome pollOnce(int timeoutMs)
    {
        std::array<pollfd, 3> fds{{{wakeFd, POLLIN, 0}, {monitorFd, POLLIN, 0}, {backendFd, POLLIN, 0}}};
        int ready = -1;
        do {
            ready = ::poll(fds.data(), fds.size(), timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0)
            return Timeout;
        // A wake goes first and leaves device events unread, so the next wait finds them at once.
        if (fds[0].revents) {
            drainEventFd(wakeFd);
            return Woken;
        }
        if (fds[1].revents)
            drainMonitor();
        if (fds[2].revents)
            drainEventFd(backendFd);
        return Changed;
    }
};

DeviceChanges::DeviceChanges() : m_watch(std::make_unique<Watch>()) {}

DeviceChanges::~DeviceChanges() = default;

bool DeviceChanges::watching() const
{
    return m_watch->monitorFd >= 0;
}

void DeviceChanges::wait(std::chrono::milliseconds timeout)
{
    if (m_watch->pollOnce(int(timeout.count())) != Watch::Changed)
        return;
    for (int round = 0; round < kMaxSettleRounds; ++round) {
        if (m_watch->pollOnce(kSettleMs) != Watch::Changed)
            return;
    }
}

void DeviceChanges::wake()
{
    const std::uint64_t one = 1;
    if (m_watch->wakeFd >= 0 && ::write(m_watch->wakeFd, &one, sizeof one) < 0) {
        // The counter is full: a wake is pending anyway.
    }
}

} // namespace kelto::platform::hid
