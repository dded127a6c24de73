/*
 * Turns pipe chunks of arbitrary size into whole telemetry frames, scanning forward from the
 * buffer's start and keeping an unfinished tail for the next append. When one call completes
 * several frames, each decode overwrites the record, so only the last remains.
 */
#include "GamePage/dashboard/TelemetryFrameReader.h"

#include "telemetry_process/protocol/TelemetryFrame.h"

namespace kelto::dashboard {

static_assert(kDashboardValueCount <= kelto::telemetry::kFrameValueCount, "the dashboard reads inside a frame");

using namespace kelto::telemetry;

int TelemetryFrameReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    int frames = 0;
    int pos = 0;
    const char *data = m_buffer.constData();
    while (m_buffer.size() - pos >= kFrameHeaderBytes) {
        if (!frameStartsAt(data + pos)) {
            ++pos;
            continue;
        }
        if (m_buffer.size() - pos < kFrameBytes)
            break;
        decodeFrame(data + pos, m_record.data(), kDashboardValueCount);
        ++frames;
        pos += kFrameBytes;
    }
    // Removing once after the loop keeps the data pointer valid during the scan.
    m_buffer.remove(0, pos);
    return frames;
}

} // namespace kelto::dashboard
