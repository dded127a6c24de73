/*
 * Turns a telemetry sample into one frame of bytes and back. encodeFrame writes the header by hand
 * and the numbers through a QDataStream. A reader first tests the header with frameStartsAt, then
 * passes the same pointer to decodeFrame, which skips the header without looking at it. Both
 * directions set up their stream in prepare, so they agree on version and byte order.
 */
#include "telemetry_process/protocol/TelemetryFrame.h"

#include "telemetry_process/protocol/TelemetryDataDefinition.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace kelto::telemetry {

namespace {
constexpr int kFrameStreamVersion = QDataStream::Qt_5_15;
constexpr QDataStream::ByteOrder kPayloadByteOrder = QDataStream::BigEndian;
static_assert(kFrameStreamVersion == 19, "the payload's stream version is part of the format");
static_assert(kTelemetryVariableCount == std::size_t(kFrameValueCount), "a frame carries every row");
static_assert(sizeof(MSFSTelemetryValues) == std::size_t(kFramePayloadBytes), "a frame carries every number");

void prepare(QDataStream &stream)
{
    stream.setVersion(kFrameStreamVersion);
    stream.setByteOrder(kPayloadByteOrder);
}
} // namespace

QByteArray encodeFrame(const MSFSTelemetryValues &values)
{
    double numbers[kFrameValueCount];
    std::memcpy(numbers, &values, sizeof(numbers));
    QByteArray frame;
    frame.reserve(kFrameBytes);
    frame.append(kFrameMagic, sizeof(kFrameMagic));
    char length[4];
    qToLittleEndian<qint32>(kFramePayloadBytes, length);
    frame.append(length, sizeof(length));
    // Append starts writing behind the header; without it the numbers would overwrite the magic
    // and the length.
    QDataStream stream(&frame, QIODevice::WriteOnly | QIODevice::Append);
    prepare(stream);
    for (double value : numbers)
        stream << value;
    return frame;
}

bool frameStartsAt(const char *at)
{
    return std::memcmp(at, kFrameMagic, sizeof(kFrameMagic)) == 0
           && qFromLittleEndian<qint32>(at + sizeof(kFrameMagic)) == kFramePayloadBytes;
}

void decodeFrame(const char *frame, double *values, int count)
{
    // fromRawData makes no copy, so `frame` must stay valid during the call.
    QDataStream stream(QByteArray::fromRawData(frame + kFrameHeaderBytes, kFramePayloadBytes));
    prepare(stream);
    for (int i = 0; i < count && i < kFrameValueCount; ++i)
        stream >> values[i];
}

} // namespace kelto::telemetry
