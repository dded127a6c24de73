/*
 * Keeps one HID handle to the yoke and queues fixed-size reports on it. The frame is given
 * detect() to open a unit and work() to read from it; a failed read marks the unit disconnected
 * and requests another pass, in which detect() can search again. The connection state is atomic,
 * while detect(), work() and the sends take the device mutex to reach the handle.
 */
#include "telemetry_plugins/strovel/sdk/StrovelSDK.h"

#include "telemetry_plugins/sdk/HidChannel.h"
#include "telemetry_plugins/sdk/SdkFrame.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kelto::strovel {

namespace {
constexpr unsigned char kReportNumber = 0x67;
constexpr unsigned char kReportMarker = 0xE4;
constexpr unsigned char kMotorCommand = 0x0C;
constexpr unsigned char kScreenCommand = 0x17;
constexpr unsigned char kScreenMarker = 0x02;
// The 55 report bytes less the five header bytes of a screen report.
constexpr std::size_t kScreenPartBytes = 50;

// The jobs of the unit's writer: a newer one replaces one of its kind not written yet.
enum SendKind : std::uint32_t { MotorLevels, ScreenRecord };

const sdk::Collection kNormal{0, 0x0001, 0x0004};
const sdk::Collection kBoot{0, 0xFF00, 0x0001};

using Report = std::array<unsigned char, kReportBytes>;

Report report(unsigned char command)
{
    // Zero-filled, so bytes the caller does not set go out as 0.
    Report out{};
    out[0] = kReportNumber;
    out[1] = kReportMarker;
    out[2] = command;
    return out;
}
} // namespace

struct SDK::Context
{
    sdk::HidChannel unit;
    std::atomic<int> connectType{sdk::Disconnected};
    sdk::DeviceSearch search{"Strovel SDK"};
    sdk::SdkFrame frame{{[this] { detect(); }, [this] { return work(); }, [this] { closeAll(); }}};

    void detect()
    {
        if (connectType.load() != sdk::Disconnected)
            return;
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        // Drops the handle left over from a unit whose read failed before a new one takes its
        // place.
        unit.close();
        if (auto handle = search.openFirst(kNormalProductId, kNormal)) {
            unit.setHandle(std::move(handle));
            connectType = sdk::Normal;
        } else if (auto boot = search.openFirst(kBootProductId, kBoot)) {
            // Tried only when no normal unit opened. The handle is kept, but writable() refuses
            // sends in this state.
            unit.setHandle(std::move(boot));
            connectType = sdk::Boot;
        }
    }

    // Frames are drained and dropped: reads serve to notice the unit leaving.
    bool work()
    {
        if (connectType.load() == sdk::Disconnected)
            return true;
        sdk::Handle handle;
        {
            // Only the copy of the handle needs the mutex; the read below runs without it, so
            // sends need not wait for the read timeout.
            std::lock_guard<std::mutex> lock(frame.deviceMutex());
            handle = unit.handle();
        }
        sdk::InputFrame input;
        if (!handle || sdk::readFrame(handle, input, unit.readTimeoutMs()) < 0) {
            connectType = sdk::Disconnected;
            frame.requestPass(); // the stale handle goes, a unit plugged back in is found
        }
        return connectType.load() == sdk::Disconnected;
    }

    void closeAll()
    {
        unit.close();
        unit.stopWriter();
    }

    // Under the device mutex: whether a send may write now.
    bool writable() const { return connectType.load() == sdk::Normal && unit.handle(); }
};

SDK::SDK() : d(new Context) {}

SDK::~SDK()
{
    delete d;
}

ErrorCode SDK::initialize()
{
    return d->frame.initialize();
}

void SDK::shutdown()
{
    d->frame.shutdown();
}

ConnectType SDK::getConnectType() const
{
    const int type = d->connectType.load();
    return type == sdk::Normal || type == sdk::Boot ? ConnectType(type) : sdk::Disconnected;
}

ErrorCode SDK::setMotorInfo(uint8_t firstLevel, uint8_t secondLevel)
{
    // Held from the check until the report is queued, so detect() cannot swap the handle in
    // between.
    std::lock_guard<std::mutex> lock(d->frame.deviceMutex());
    if (!d->writable())
        return sdk::DeviceNotConnected;
    Report out = report(kMotorCommand);
    out[3] = firstLevel;
    out[4] = secondLevel;
    return d->unit.send(MotorLevels, {{out.data(), out.size()}});
}

ErrorCode SDK::setScreenDataInfo(const ScreenRecordBytes &record)
{
    std::lock_guard<std::mutex> lock(d->frame.deviceMutex());
    if (!d->writable())
        return sdk::DeviceNotConnected;
    std::array<Report, 2> parts;
    for (unsigned char part = 0; part < parts.size(); ++part) {
        Report &out = parts[part];
        out = report(kScreenCommand);
        out[3] = kScreenMarker;
        out[4] = part;
        // Part 0 takes bytes 0 to 49; part 1 starts at 50 and takes min(50, 80 - 50) = 30, leaving
        // its last 20 bytes zero. The offset must stay within the record, or the unsigned
        // subtraction would wrap.
        const std::size_t offset = part * kScreenPartBytes;
        std::memcpy(out.data() + 5, record.data() + offset, std::min(kScreenPartBytes, record.size() - offset));
    }
    // One job: the writer skips the second part when the first one failed.
    return d->unit.send(ScreenRecord, {{parts[0].data(), parts[0].size()}, {parts[1].data(), parts[1].size()}});
}

} // namespace kelto::strovel
