/*
 * Turns the raw bytes of one simulator message into a SimMessage, checking from the outside in:
 * size, message kind, request, then payload length. The result starts as Dropped and gets another
 * kind only when its branch has passed its checks, so an early return means a dropped message.
 */
#include "telemetry_process/SimMessage.h"

#include "platform/simconnect/SimConnect.h"
#include "telemetry_process/protocol/TelemetryDataDefinition.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
// An object-data message: the header (size, version, kind), then request,
// object, definition, flags, entry, out-of and count words; data at byte 40.
constexpr std::uint32_t kHeaderBytes = 12;
constexpr std::uint32_t kRequestIdOffset = 12;
constexpr std::uint32_t kDataOffset = 40;
constexpr std::uint32_t kSampleBytes = sizeof(MSFSTelemetryValues);

// Checks no bounds itself: the header test covers offsets 0 and 8, and the test against
// kDataOffset must precede the read at 12.
std::uint32_t word(const unsigned char *bytes, std::uint32_t offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes + offset);
}
} // namespace

SimMessage SimMessage::read(const void *message, std::uint32_t receivedBytes)
{
    SimMessage result;
    const auto *bytes = static_cast<const unsigned char *>(message);
    if (!bytes || receivedBytes < kHeaderBytes || word(bytes, 0) != receivedBytes)
        return result;
    result.id = word(bytes, 8);
    switch (result.id) {
    case SIMCONNECT_RECV_ID_QUIT:
        result.kind = Kind::Quit;
        return result;
    case SIMCONNECT_RECV_ID_SIMOBJECT_DATA:
        break;
    default:
        result.kind = Kind::Other;
        return result;
    }

    if (receivedBytes < kDataOffset)
        return result;
    const std::uint32_t available = receivedBytes - kDataOffset;
    switch (word(bytes, kRequestIdOffset)) {
    case kelto::telemetry::kSampleDefinition:
        // A short payload is dropped whole, so values is never half filled; surplus bytes are
        // ignored.
        if (available < kSampleBytes)
            return result;
        std::memcpy(&result.values, bytes + kDataOffset, kSampleBytes);
        result.kind = Kind::Sample;
        return result;
    case kelto::telemetry::kWaypointIdDefinition: {
        const auto *text = reinterpret_cast<const char *>(bytes + kDataOffset);
        const std::size_t bound = std::min<std::size_t>(available, kelto::telemetry::kWaypointIdBytes);
        // The text ends at the first zero, else at the bound: 296 bytes received leave 256 to
        // search, and KSEA plus a zero gives length 4.
        const void *zero = std::memchr(text, 0, bound);
        const std::size_t length = zero ? static_cast<const char *>(zero) - text : bound;
        result.waypointId = QString::fromUtf8(text, int(length));
        result.kind = Kind::WaypointId;
        return result;
    }
    default:
        return result;
    }
}
