/*
 * Ties a device handle to its writer and finds the handles by walking the HID enumeration. Sends
 * pass the current handle along with each job, so a job keeps its device open even after the
 * channel has moved to another handle. Replacing the handle also empties the writer's queue. The
 * search fills one slot per wanted collection and remembers which paths were refused.
 */
#include "telemetry_plugins/sdk/HidChannel.h"

#include <kelto/BuildSettings.h>

#include <QDebug>

namespace kelto::sdk {

bool Collection::matches(const platform::hid::DeviceInfo &info) const
{
    return info.interfaceNumber == interfaceNumber && (usagePage < 0 || info.usagePage == usagePage)
           && (usage < 0 || info.usage == usage);
}

void HidChannel::setHandle(Handle handle)
{
    m_handle = std::move(handle);
    m_writer.discard();
}

ErrorCode HidChannel::send(std::uint32_t kind, std::initializer_list<ReportBytes> reports)
{
    return m_writer.post(m_handle, kind, reports);
}

ErrorCode HidChannel::writeAndWait(const unsigned char *report, std::size_t length)
{
    return m_writer.writeAndWait(m_handle, report, length) == -1 ? WriteFailed : Ok;
}

int HidChannel::readTimeoutMs() const
{
    // A send 400 ms ago gives the 1 ms timeout, one 1200 ms ago the 20 ms timeout, provided
    // nothing is queued or being written. Only post() restarts this window; writeAndWait() does
    // not.
    return m_writer.quietFor(kSendsActiveWindow) ? kIdleReadTimeoutMs : kReadTimeoutMs;
}

int readFrame(const Handle &handle, InputFrame &frame, int timeoutMs)
{
    frame.fill(0);
    return handle->read(frame.data(), frame.size(), timeoutMs);
}

std::vector<Handle> DeviceSearch::openFirst(unsigned short productId, const std::vector<Collection> &wanted)
{
    std::vector<Handle> handles(wanted.size());
    std::size_t open = 0;
    for (const platform::hid::DeviceInfo &entry : platform::hid::enumerate(build::kUsbVendorId, productId)) {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            // A filled slot is skipped, so two equal wanted collections get two different entries.
            if (handles[i] || !wanted[i].matches(entry))
                continue;
            platform::hid::OpenError error = platform::hid::OpenError::None;
            handles[i] = platform::hid::open(entry.path, &error);
            if (handles[i]) {
                ++open;
            } else if (error == platform::hid::OpenError::PermissionDenied
                       && m_deniedPaths.insert(entry.path).second) {
                qWarning().noquote() << QStringLiteral("%1: no permission to open HID device %2 (install the "
                                                       "udev rule of the application directory)")
                                            .arg(QLatin1String(m_sdkName), QString::fromStdString(entry.path));
            }
            // One entry serves at most one slot, even if it failed to open; the slot then stays
            // null and a later matching entry can still fill it.
            break;
        }
        if (open == wanted.size())
            break;
    }
    return handles;
}

Handle DeviceSearch::openFirst(unsigned short productId, const Collection &wanted)
{
    return openFirst(productId, std::vector<Collection>{wanted}).front();
}

} // namespace kelto::sdk
