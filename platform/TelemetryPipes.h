#pragma once

// The two pipes of the telemetry process, shared by the process and the hub:
// their names (see LocalPipe.h for where they live) and the frame format of
// the flight-data pipe.

#include <cstdint>

namespace kelto::telemetry {

// Process to one client: back-to-back frames, one per sample.
inline constexpr char kFlightDataPipeName[] = "Kelto_Telemetry_FlightData_Pipe";
// Client to process: a text command per message, each answered kReloadAnswer.
inline constexpr char kReloadPipeName[] = "Kelto_Telemetry_ReloadFFBConfig";
inline constexpr char kReloadAnswer[] = "ok";

// A frame: the magic bytes, the payload length (signed 32-bit little-endian),
// then the payload: kFrameValueCount doubles written by QDataStream version 19
// in its default big-endian order. No trailer, checksum or sequence number.
inline constexpr char kFrameMagic[4] = {'T', 'Z', 'Q', 'H'};
inline constexpr int kFrameHeaderBytes = 8;
inline constexpr int kFrameValueCount = 48;
inline constexpr int kFramePayloadBytes = kFrameValueCount * 8;
inline constexpr int kFrameBytes = kFrameHeaderBytes + kFramePayloadBytes;
inline constexpr int kFrameStreamVersion = 19; // QDataStream::Qt_5_15

} // namespace kelto::telemetry
