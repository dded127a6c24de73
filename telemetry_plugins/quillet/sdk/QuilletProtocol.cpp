/*
 * Builds the wheel's output reports as byte vectors and interprets the frames it sends back.
 * Ordinary sends get a three-byte header from sendReport, while boot reports carry their command
 * in byte 1 and come from bootCommandReport. Byte order is mixed: data values and the status word
 * are big-endian, the packet index and the input axis little-endian. No state is kept between
 * calls.
 */
#include "telemetry_plugins/quillet/sdk/QuilletProtocol.h"

#include <algorithm>

namespace kelto::quillet::protocol {

namespace {

constexpr uint8_t SendMarker = 0xFE;

Bytes sendReport(std::size_t length, uint8_t command)
{
    // Bytes that a caller does not fill stay zero.
    Bytes report(length, 0);
    report[0] = ReportNumber;
    report[1] = SendMarker;
    report[2] = command;
    return report;
}

void putBigEndian(Bytes &report, std::size_t at, uint16_t value)
{
    report[at] = static_cast<uint8_t>(value >> 8);
    report[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

uint16_t bigEndianAt(const uint8_t *frame, std::size_t at)
{
    return static_cast<uint16_t>((frame[at] << 8) | frame[at + 1]);
}

bool startsWith(const uint8_t *frame, std::size_t length, uint8_t b0, uint8_t b1, uint8_t b2)
{
    return length >= 3 && frame[0] == b0 && frame[1] == b1 && frame[2] == b2;
}

} // namespace

Bytes allStatusRequest()
{
    return sendReport(ShortReportLength, 0x77);
}

Bytes dataValueReport(const DataValueInfo &info)
{
    Bytes report = sendReport(ShortReportLength, 0x10);
    report[3] = info.param0;
    report[4] = info.param1;
    putBigEndian(report, 5, info.value);
    report[7] = info.param2;
    return report;
}

Bytes storeDefaultReport(const StoreDefaultInfo &info)
{
    Bytes report = sendReport(ShortReportLength, 0x70);
    report[3] = info.param0;
    return report;
}

std::uint32_t sendKind(const Bytes &report)
{
    // The keys below read up to byte 7, so anything shorter shares kind 0.
    if (report.size() < 8)
        return 0;
    const std::uint32_t command = std::uint32_t(report[2]) << 24;
    switch (report[2]) {
    case 0x10:
        // Parameters 1, 2 and 3 give 0x10010203. The value in bytes 5 and 6 is left out, so a
        // newer value gets the same key.
        return command | std::uint32_t(report[3]) << 16 | std::uint32_t(report[4]) << 8 | report[7];
    case 0x70:
        return command | report[3];
    default:
        // Telemetry reports land here, so a newer one matches a queued one even when the mode
        // differs.
        return command;
    }
}

Bytes telemetryReport(const TelemetryInfo &info)
{
    Bytes report = sendReport(LongReportLength, 0x80);
    report[3] = 0xF1;
    report[4] = 0x1F;
    putBigEndian(report, 5, info.value);
    report[7] = info.mode;
    return report;
}

Bytes bootCommandReport(BootCommand command)
{
    // Bytes not set later keep this filler, which is 0x00 only for EnterBoot.
    Bytes report(LongReportLength, command == EnterBoot ? 0x00 : 0xFF);
    report[0] = ReportNumber;
    report[1] = command;
    return report;
}

Bytes writePacketReport(uint16_t index, const Bytes &packet)
{
    Bytes report = bootCommandReport(WritePacket);
    // Low byte first: index 0x0102 is sent as 02 01.
    report[2] = static_cast<uint8_t>(index & 0xFF);
    report[3] = static_cast<uint8_t>(index >> 8);
    // Four header bytes plus 60 payload bytes fill the 64-byte report exactly; the smaller of the
    // two sizes keeps the copy within both buffers.
    std::copy_n(packet.begin(), std::min(packet.size(), PacketPayloadLength), report.begin() + 4);
    return report;
}

bool acknowledges(const uint8_t *frame, std::size_t length, BootCommand command)
{
    return length >= 2 && (frame[0] == 0x24 || frame[0] == 0x25 || frame[0] == 0x36)
        && frame[1] == command;
}

int progressPercent(std::size_t done, std::size_t count)
{
    // A count of 65535 would wrap this divisor to 0, which MaxPackets rules out. One packet of two
    // gives 100 / 3, cut to 33.
    const auto divisor = static_cast<uint16_t>(count + 1);
    return static_cast<int>(static_cast<double>(done) * 100.0 / divisor);
}

std::optional<std::string> imageProblem(const FirmwareUpdateInfo &info)
{
    if (info.packets.empty())
        return "固件为空";
    if (info.packets.size() > MaxPackets)
        return "固件包数超过" + std::to_string(MaxPackets);
    for (std::size_t i = 0; i < info.packets.size(); ++i) {
        // The message counts packets from 1, the loop from 0.
        if (info.packets[i].size() < PacketPayloadLength)
            return "第" + std::to_string(i + 1) + "包不足" + std::to_string(PacketPayloadLength) + "字节";
    }
    return std::nullopt;
}

std::optional<ReportWrapper> parseFrame(const uint8_t *frame, std::size_t length)
{
    ReportWrapper report{};
    if (length >= 4 && frame[0] == 0x01) {
        report.type = Input;
        report.input.button = (frame[1] & 0x01) != 0;
        // Bytes 0x34 0x12 give 0x1234.
        report.input.axis = static_cast<uint16_t>(frame[2] | (frame[3] << 8));
    } else if (length >= 5 && startsWith(frame, length, 0x24, 0xFE, 0xFA)) {
        report.type = AllStatus;
        report.status.statusWord = bigEndianAt(frame, 3);
    } else if (length >= 55 && startsWith(frame, length, 0x24, 0xFE, 0x10)) {
        report.type = DataValue;
        report.dataValue.param0 = frame[3];
        report.dataValue.param1 = frame[4];
        report.dataValue.value = bigEndianAt(frame, 5);
        report.dataValue.param2 = frame[7];
    } else {
        return std::nullopt;
    }
    // The frame is copied, so the report stays valid after the caller reuses its read buffer.
    report.raw.assign(frame, frame + length);
    return report;
}

} // namespace kelto::quillet::protocol
