#pragma once

// The frame of the flight-data pipe, written by the telemetry process and
// read by the hub. A frame: the magic bytes, the payload length (signed 32-bit
// little-endian), then the payload: the kFrameValueCount numbers of a sample
// in the order of kTelemetryVariables, each a 64-bit float written by
// QDataStream version 19 in its default big-endian order. No trailer,
// checksum or sequence number.

#include "telemetry_process/MSFSTelemetryData.h"

#include <QByteArray>

namespace kelto::telemetry {

inline constexpr char kFrameMagic[4] = {'T', 'Z', 'Q', 'H'};
inline constexpr int kFrameHeaderBytes = 8;
inline constexpr int kFrameValueCount = MSFSTelemetryValues::kCount;
inline constexpr int kFramePayloadBytes = kFrameValueCount * 8;
inline constexpr int kFrameBytes = kFrameHeaderBytes + kFramePayloadBytes;

// The whole frame of a sample.
QByteArray encodeFrame(const MSFSTelemetryValues &values);

// Whether the kFrameHeaderBytes at `at` start a frame. Only the length the
// writer uses is trusted: a length taken from stray bytes could make a reader
// wait for data that never comes.
bool frameStartsAt(const char *at);

// Reads the first `count` numbers (at most kFrameValueCount) of the whole
// frame at `frame`.
void decodeFrame(const char *frame, double *values, int count);

} // namespace kelto::telemetry
