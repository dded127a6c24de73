#include "GamePage/TelemetryFrameReader.h"

#include "platform/TelemetryPipes.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace kelto::dashboard {

namespace {
using namespace kelto::telemetry;
static_assert(kDashboardValueCount <= kFrameValueCount, "the dashboard reads inside a frame");

bool frameStartsAt(const char *at)
{
    // Only the length the telemetry process writes is trusted: a length taken
    // from stray bytes could make the reader wait for data that never comes.
    return std::memcmp(at, kFrameMagic, sizeof(kFrameMagic)) == 0
           && qFromLittleEndian<qint32>(at + sizeof(kFrameMagic)) == kFramePayloadBytes;
}
} // namespace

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
        QDataStream stream(QByteArray::fromRawData(data + pos + kFrameHeaderBytes, kFramePayloadBytes));
        stream.setVersion(kFrameStreamVersion);
        stream.setByteOrder(QDataStream::BigEndian);
        for (double &value : m_record)
            stream >> value;
        ++frames;
        pos += kFrameBytes;
    }
    m_buffer.remove(0, pos);
    return frames;
}

} // namespace kelto::dashboard
