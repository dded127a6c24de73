/*
 * Builds packets for both directions and cuts the received stream back into packets. Bodies are
 * put together with the append functions, then clientPacket or recvMessage sets a header with the
 * counted size in front. PacketFramer takes bytes in whatever pieces they arrive: append them,
 * then call next until it returns null, using each packet before the following call.
 */
#include "platform/simconnect/SimConnectWire.h"

#include <QtGlobal>

#include <algorithm>

namespace kelto::platform::simconnect {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "messages are handed on as they arrive, and the wire is little-endian");

void appendU32(QByteArray &out, std::uint32_t value)
{
    // The lowest byte goes first: 0x12345678 is sent as 78 56 34 12.
    const char b[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char((value >> 24) & 0xFF)};
    out.append(b, 4);
}

void appendF32(QByteArray &out, float value)
{
    char b[sizeof value];
    // Copies the host's byte order unchanged, which matches the wire only because of the assertion
    // above.
    std::memcpy(b, &value, sizeof value);
    out.append(b, int(sizeof value));
}

void appendF64(QByteArray &out, double value)
{
    char b[sizeof value];
    std::memcpy(b, &value, sizeof value);
    out.append(b, int(sizeof value));
}

void appendFixedString(QByteArray &out, const QByteArray &text, std::size_t width)
{
    // width must be at least 1. For width 256, a 300-byte text keeps 255 bytes and gets one zero;
    // a 10-byte text gets 246.
    const int kept = int(std::min<std::size_t>(std::size_t(text.size()), width - 1));
    out.append(text.constData(), kept);
    out.append(int(width) - kept, '\0');
}

QByteArray fixedString(const char *bytes, std::size_t width)
{
    // The search stops at width because a full field may have no zero byte.
    const void *end = std::memchr(bytes, 0, width);
    return QByteArray(bytes, end ? int(static_cast<const char *>(end) - bytes) : int(width));
}

QByteArray clientPacket(ClientCall call, std::uint32_t sendId, const QByteArray &body)
{
    QByteArray out;
    out.reserve(int(kClientHeaderSize) + body.size());
    appendU32(out, std::uint32_t(kClientHeaderSize + std::size_t(body.size())));
    appendU32(out, kProtocolVersion);
    appendU32(out, kClientCallMarker | call);
    appendU32(out, sendId);
    out.append(body);
    return out;
}

QByteArray recvMessage(std::uint32_t kind, std::uint32_t protocolVersion, const QByteArray &body)
{
    QByteArray out;
    out.reserve(int(kRecvHeaderSize) + body.size());
    appendU32(out, std::uint32_t(kRecvHeaderSize + std::size_t(body.size())));
    appendU32(out, protocolVersion);
    appendU32(out, kind);
    out.append(body);
    return out;
}

void PacketFramer::append(const char *bytes, std::size_t count)
{
    if (m_broken || count == 0)
        return;
    // Done here and not in next, because moving the remaining bytes to the front would invalidate
    // the packet next has just returned.
    if (m_offset > 0) { // drop what has been handed out before it can pile up
        m_buffer.remove(0, int(m_offset));
        m_offset = 0;
    }
    m_buffer.append(bytes, int(count));
}

const char *PacketFramer::next(std::uint32_t *size)
{
    if (m_broken || pending() < 4)
        return nullptr;
    const char *start = m_buffer.constData() + m_offset;
    const std::uint32_t declared = readU32(start, 0);
    // Checked before waiting for the rest: a size of 0 would hand out the same place again and
    // again, and a huge one would wait for bytes that never come.
    if (declared < m_headerSize || declared > kMaxPacketSize) {
        m_broken = true;
        m_brokenSize = declared;
        return nullptr;
    }
    if (pending() < declared)
        return nullptr;
    m_offset += declared;
    *size = declared;
    return start;
}

} // namespace kelto::platform::simconnect
