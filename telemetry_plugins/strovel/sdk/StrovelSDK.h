#pragma once

// The yoke main unit's device layer: finds the unit on USB HID, keeps it
// open, follows it when it is unplugged and plugged back in, and writes its
// motor levels and the screen panel's 80-byte record. Input is read only to
// notice that the unit went away. Not exported from the plug-in.

#include "telemetry_plugins/sdk/SdkTypes.h"

#include <array>
#include <cstdint>

namespace kelto::strovel {

using sdk::ConnectType;
using sdk::ErrorCode;

inline constexpr unsigned short kNormalProductId = 0xB00F;
inline constexpr unsigned short kBootProductId = 0xB00E;
inline constexpr std::size_t kReportBytes = 55;
inline constexpr std::size_t kScreenRecordBytes = 80;

using ScreenRecordBytes = std::array<uint8_t, kScreenRecordBytes>;

class SDK
{
public:
    SDK();
    ~SDK();
    SDK(const SDK &) = delete;
    SDK &operator=(const SDK &) = delete;

    ErrorCode initialize();
    void shutdown();
    ConnectType getConnectType() const;

    // One motor report (command 0x0C) with both levels.
    ErrorCode setMotorInfo(uint8_t firstLevel, uint8_t secondLevel);
    // The record in two reports (command 0x17, parts 0 and 1), queued as one
    // job; a failed first report leaves the second unwritten.
    ErrorCode setScreenDataInfo(const ScreenRecordBytes &record);

private:
    struct Context;
    Context *d;
};

} // namespace kelto::strovel
