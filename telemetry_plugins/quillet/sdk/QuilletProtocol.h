#pragma once

// The trim wheel's wire format: its HID identification, the output reports
// of the sends and of the boot loader, the parsing of input frames, and the
// checks a firmware image must pass before anything is erased. Pure
// functions, no device access.

#include "telemetry_plugins/quillet/sdk/QuilletSDK.h"
#include "telemetry_plugins/sdk/HidChannel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelto::quillet::protocol {

// The wheel's application (normal) and boot-loader collections.
inline constexpr unsigned short NormalProductId = 0xB015;
inline constexpr unsigned short BootProductId = 0xB014;
inline constexpr kelto::sdk::Collection NormalCollection{0, 0x0001, 0x0004};
inline constexpr kelto::sdk::Collection BootCollection{0, 0xFF00, 0x0001};

inline constexpr uint8_t ReportNumber = 0x24;
inline constexpr std::size_t ShortReportLength = 55;
inline constexpr std::size_t LongReportLength = 64;

using Bytes = std::vector<uint8_t>;

Bytes allStatusRequest();
Bytes dataValueReport(const DataValueInfo &info);
Bytes storeDefaultReport(const StoreDefaultInfo &info);
Bytes telemetryReport(const TelemetryInfo &info);
// Which queued send a newer one replaces: the same command to the same
// address (a data value's parameters, a store-defaults byte); values differ.
std::uint32_t sendKind(const Bytes &report);

// Boot-loader commands, byte 1 of each boot report.
enum BootCommand : uint8_t {
    EnterBoot = 0x00,
    EraseFlash = 0x01,
    WritePacket = 0x02,
    StartApplication = 0x03,
};

inline constexpr std::size_t PacketPayloadLength = 60;
// The packet index travels as an unsigned 16-bit number and the progress
// divisor is the packet count plus one in 16 bits.
inline constexpr std::size_t MaxPackets = 65534;

Bytes bootCommandReport(BootCommand command);
Bytes writePacketReport(uint16_t index, const Bytes &packet);
bool acknowledges(const uint8_t *frame, std::size_t length, BootCommand command);
// Progress in percent after `done` acknowledged packets of `count`.
int progressPercent(std::size_t done, std::size_t count);

// Why an image cannot be sent, or nothing when it can.
std::optional<std::string> imageProblem(const FirmwareUpdateInfo &info);

// A frame of the read step as the report callback sees it; nothing for a
// frame that no row of the wheel's input table matches.
std::optional<ReportWrapper> parseFrame(const uint8_t *frame, std::size_t length);

} // namespace kelto::quillet::protocol
