#pragma once

// The stick and throttle set's device layer. The throttle runs on its own USB
// connection or attached to the stick, which then relays it. The SDK keeps
// both open, follows the stick's status reply to learn whether a throttle is
// attached, and writes each device's motor level by the route that reaches
// it. Not exported from the plug-in.

#include "telemetry_plugins/sdk/SdkTypes.h"

#include <cstdint>

namespace kelto::orvan {

using sdk::ErrorCode;

// The stick's connection: the frame's three states and two for an attached throttle.
enum StickConnectType : int {
    StickDisconnected = sdk::Disconnected,
    StickNormal = sdk::Normal,
    StickBoot = sdk::Boot,
    ThrottleLinked = 3,     // the status reply reports an attached throttle running its application
    ThrottleLinkedBoot = 4, // ... an attached throttle in its boot loader
};

inline constexpr unsigned short kStickProductId = 0xB001;
inline constexpr unsigned short kStickBootProductId = 0xB000;
inline constexpr unsigned short kThrottleProductId = 0xB003;
inline constexpr unsigned short kThrottleBootProductId = 0xB002;
inline constexpr std::size_t kReportBytes = 55;

struct MotorInfo
{
    uint8_t level = 0; // 0 to 255
};

class SDK
{
public:
    SDK();
    ~SDK();
    SDK(const SDK &) = delete;
    SDK &operator=(const SDK &) = delete;

    ErrorCode initialize();
    void shutdown();

    int stickConnectType() const;
    sdk::ConnectType throttleConnectType() const;

    ErrorCode setJoystickMotorInfo(const MotorInfo &info);
    // Through the stick while it reports the throttle attached, else on the
    // throttle's own connection.
    ErrorCode setThrottleMotorInfo(const MotorInfo &info);

private:
    struct Context;
    Context *d;
};

} // namespace kelto::orvan
