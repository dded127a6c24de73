/*
 * Finds the stick and the throttle, reads their reports to notice links and losses, and sends
 * motor levels to them. The frame is given detect, work and closeAll as callbacks; two atomic
 * types carry the connection state from them to the setters, and the frame's device mutex guards
 * the handles during detection and sending. A throttle is reached through its own handle or, once
 * a status reply of the stick reports it, by relay through the stick's primary handle.
 */
#include "telemetry_plugins/orvan/sdk/OrvanSDK.h"

#include "telemetry_plugins/sdk/HidChannel.h"
#include "telemetry_plugins/sdk/SdkFrame.h"

#include <array>
#include <atomic>

namespace kelto::orvan {

namespace {
constexpr unsigned char kOwnDevice = 0x24;
constexpr unsigned char kRelayToThrottle = 0x25;
constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStickMotorCommand = 0x28;
constexpr unsigned char kThrottleMotorCommand = 0x37;
constexpr unsigned char kStatusReply = 0xFA;
constexpr std::size_t kStatusReplyMinBytes = 55;
constexpr unsigned char kThrottleAttached = 0x01;

// The jobs of a device's writer: a newer one replaces one of its kind not
// written yet. The stick's handle carries its own level and the relayed
// throttle level.
enum SendKind : std::uint32_t { OwnMotor, RelayedThrottleMotor };

const sdk::Collection kPrimary{0, 0x0001, 0x0004};
const sdk::Collection kSecondary{3, 0x0001, 0x0004};
const sdk::Collection kThrottle{0, 0x0001, 0x0004};
const sdk::Collection kBootInterface{0};

using Report = std::array<unsigned char, kReportBytes>;

// Bytes after the level stay zero. Level 128 for the stick's own motor begins 24 FF 28 80 in hex.
Report motorReport(unsigned char route, unsigned char command, uint8_t level)
{
    Report out{};
    out[0] = route;
    out[1] = kMarker;
    out[2] = command;
    out[3] = level;
    return out;
}
} // namespace

struct SDK::Context
{
    sdk::HidChannel primary;
    sdk::HidChannel secondary;
    sdk::HidChannel throttle;
    std::atomic<int> stickType{StickDisconnected};
    std::atomic<int> throttleType{sdk::Disconnected};
    sdk::DeviceSearch search{"Orvan SDK"};
    // Declared last, so it is built after and destroyed before the channels and types that its
    // callbacks use.
    sdk::SdkFrame frame{{[this] { detect(); }, [this] { return work(); }, [this] { closeAll(); }}};

    void detect()
    {
        // Only a missing device is searched for, so a pass requested for the throttle leaves a
        // working stick's handles alone.
        if (stickType.load() == StickDisconnected) {
            std::lock_guard<std::mutex> lock(frame.deviceMutex());
            primary.close();
            secondary.close();
            std::vector<sdk::Handle> stick = search.openFirst(kStickProductId, {kPrimary, kSecondary});
            secondary.setHandle(std::move(stick[1]));
            // The primary collection alone decides whether the stick counts as connected; the
            // secondary may be missing. The type is set after the handle, because the read pass
            // tests the type without the mutex.
            if (stick[0]) {
                primary.setHandle(std::move(stick[0]));
                stickType = StickNormal;
            } else if (auto boot = search.openFirst(kStickBootProductId, kBootInterface)) {
                primary.setHandle(std::move(boot));
                stickType = StickBoot;
            }
        }
        if (throttleType.load() == sdk::Disconnected) {
            std::lock_guard<std::mutex> lock(frame.deviceMutex());
            throttle.close();
            if (auto handle = search.openFirst(kThrottleProductId, kThrottle)) {
                throttle.setHandle(std::move(handle));
                throttleType = sdk::Normal;
            } else if (auto boot = search.openFirst(kThrottleBootProductId, kBootInterface)) {
                throttle.setHandle(std::move(boot));
                throttleType = sdk::Boot;
            }
        }
    }

    // Holds the mutex only while fetching the handle, so the read that follows can wait for its
    // timeout without blocking a setter or detect.
    sdk::Handle take(const sdk::HidChannel &channel)
    {
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        return channel.handle();
    }

    void lose(std::atomic<int> &type)
    {
        // Used for the stick as well, so sdk::Disconnected and StickDisconnected must have the
        // same value.
        type = sdk::Disconnected;
        frame.requestPass(); // the stale handles go, a device plugged back in is found
    }

    // Moves the stick's type on from its reports. A status reply with byte 5 at 01 gives
    // ThrottleLinkedBoot when bytes 6 and 7 are both FF, otherwise ThrottleLinked.
    void readStick()
    {
        if (stickType.load() == StickDisconnected)
            return;
        const sdk::Handle handle = take(primary);
        sdk::InputFrame input;
        // A missing handle is treated like a failed read. A result of 0 is no loss; it is merely
        // too short to be a status reply.
        const int n = handle ? sdk::readFrame(handle, input, primary.readTimeoutMs()) : -1;
        if (n < 0) {
            lose(stickType);
            return;
        }
        // The length is tested first, so the bytes looked at here and below belong to this report.
        const bool statusReply = std::size_t(n) >= kStatusReplyMinBytes && input[0] == kOwnDevice
                                 && input[1] == kMarker && input[2] == kStatusReply;
        if (!statusReply || stickType.load() == StickBoot)
            return;
        // A reply without the throttle changes nothing: the link ends only
        // when the stick goes away, or a later reply reports the throttle again.
        if (input[5] == kThrottleAttached)
            stickType = (input[6] == 0xFF && input[7] == 0xFF) ? ThrottleLinkedBoot : ThrottleLinked;
    }

    // While the stick reports a linked throttle, the throttle's own handle is not read. work calls
    // readStick first, so a link found there already counts in the same pass.
    void readThrottle()
    {
        sdk::InputFrame input;
        if (stickType.load() == ThrottleLinked) {
            // The relayed throttle's reports go out through the stick's handle.
            const sdk::Handle handle = take(secondary);
            if (handle && sdk::readFrame(handle, input, primary.readTimeoutMs()) < 0)
                lose(throttleType);
            return;
        }
        if (throttleType.load() == sdk::Disconnected)
            return;
        // Unlike in the linked case, a missing handle counts as a loss here, since a connected
        // type promises one.
        const sdk::Handle handle = take(throttle);
        if (!handle || sdk::readFrame(handle, input, throttle.readTimeoutMs()) < 0)
            lose(throttleType);
    }

    bool work()
    {
        readStick();
        readThrottle();
        // Tested after both reads, so a device lost in this pass already counts as gone.
        return stickType.load() == StickDisconnected && throttleType.load() == sdk::Disconnected;
    }

    void closeAll()
    {
        primary.close();
        secondary.close();
        throttle.close();
        // Levels are sent only through the primary and throttle channels, so the secondary has no
        // writer to stop.
        primary.stopWriter();
        throttle.stopWriter();
    }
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

int SDK::stickConnectType() const
{
    return d->stickType.load();
}

// Covers only a throttle opened through its own handle; one linked through the stick shows in
// stickConnectType.
sdk::ConnectType SDK::throttleConnectType() const
{
    return sdk::ConnectType(d->throttleType.load());
}

ErrorCode SDK::setJoystickMotorInfo(const MotorInfo &info)
{
    // Held from the check to the send, so detect cannot close or replace the handle in between.
    std::lock_guard<std::mutex> lock(d->frame.deviceMutex());
    const int type = d->stickType.load();
    if (type == StickDisconnected || type == StickBoot || !d->primary.handle())
        return sdk::DeviceNotConnected;
    const Report out = motorReport(kOwnDevice, kStickMotorCommand, info.level);
    return d->primary.send(OwnMotor, {{out.data(), out.size()}});
}

// Picks the route by the stick's type. Level 10 goes out as 25 FF 37 0A through a linked stick, or
// as 24 FF 37 0A through the throttle's own handle. A throttle linked in boot state does not use
// the relay.
ErrorCode SDK::setThrottleMotorInfo(const MotorInfo &info)
{
    if (d->stickType.load() == ThrottleLinked) {
        std::lock_guard<std::mutex> lock(d->frame.deviceMutex());
        // The type was read before the lock was taken, so the handle is tested again under it.
        if (!d->primary.handle())
            return sdk::DeviceNotConnected;
        const Report out = motorReport(kRelayToThrottle, kThrottleMotorCommand, info.level);
        // The separate kind keeps a throttle level from replacing a stick level still waiting in
        // the same writer.
        return d->primary.send(RelayedThrottleMotor, {{out.data(), out.size()}});
    }
    std::lock_guard<std::mutex> lock(d->frame.deviceMutex());
    const int type = d->throttleType.load();
    if (type == sdk::Disconnected || type == sdk::Boot || !d->throttle.handle())
        return sdk::DeviceNotConnected;
    const Report out = motorReport(kOwnDevice, kThrottleMotorCommand, info.level);
    return d->throttle.send(OwnMotor, {{out.data(), out.size()}});
}

} // namespace kelto::orvan
