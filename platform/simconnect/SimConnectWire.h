#pragma once

// The simulator's SimConnect network protocol: packet layouts, the values
// both ends agree on, and the framing of the byte stream into messages. The
// client layer (SimConnect.cpp) and the stand-in simulator of the tests both
// speak through this one description.
//
// Every packet starts with its total size in bytes (header included) as a
// 32-bit little-endian word. A client packet has a 16-byte header (size,
// protocol version, 0xF0000000 | call id, send id); a simulator message has
// the 12-byte SIMCONNECT_RECV header (size, protocol version, message kind).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelto::platform::simconnect {

// The protocol of the current simulator generation, and the client version
// that goes with it in the Open packet. Older simulators refuse it.
inline constexpr std::uint32_t kProtocolVersion = 6;
inline constexpr std::uint32_t kClientVersionMajor = 12;
inline constexpr std::uint32_t kClientVersionMinor = 2;
inline constexpr std::uint32_t kClientBuildMajor = 282174;
inline constexpr std::uint32_t kClientBuildMinor = 999;
inline constexpr char kClientAlias[] = "RS"; // sent as 3 bytes, zero-padded

inline constexpr std::size_t kClientHeaderSize = 16;
inline constexpr std::size_t kRecvHeaderSize = 12;
inline constexpr std::uint32_t kClientCallMarker = 0xF0000000u;

// Neither side sends more than this in one packet; a size field beyond it is
// a broken stream, not a message to wait for.
inline constexpr std::uint32_t kMaxPacketSize = 1u << 20;

// Client calls (the low bits of the header's third word).
enum ClientCall : std::uint32_t {
    kCallOpen = 0x01,
    kCallAddToDataDefinition = 0x0C,
    kCallRequestDataOnSimObject = 0x0E,
};

// Fixed text fields of the packets.
inline constexpr std::size_t kString256 = 256;

// Client packet sizes, header included.
inline constexpr std::size_t kOpenPacketSize = kClientHeaderSize + kString256 + 4 + 4 + 4 * 4;
inline constexpr std::size_t kAddToDataDefinitionPacketSize =
    kClientHeaderSize + 4 + kString256 + kString256 + 4 + 4 + 4;
inline constexpr std::size_t kRequestDataOnSimObjectPacketSize = kClientHeaderSize + 8 * 4;

// Simulator messages: sizes and offsets, header included.
inline constexpr std::size_t kRecvOpenSize = kRecvHeaderSize + kString256 + 10 * 4;
inline constexpr std::size_t kRecvExceptionSize = kRecvHeaderSize + 3 * 4;
inline constexpr std::size_t kRecvSimObjectDataHeaderSize = kRecvHeaderSize + 7 * 4; // data follow
inline constexpr std::size_t kRecvRequestIdOffset = kRecvHeaderSize;

// Exception numbers the simulator reports (SIMCONNECT_RECV_EXCEPTION).
enum Exception : std::uint32_t {
    kExceptionError = 1,
    kExceptionSizeMismatch = 2,
    kExceptionUnrecognizedId = 3,
    kExceptionUnopened = 4,
    kExceptionVersionMismatch = 5,
    kExceptionNameUnrecognized = 7,
    kExceptionDataError = 20,
};

// Little-endian words at a byte offset; the caller has checked the bounds.
inline std::uint32_t readU32(const char *bytes, std::size_t offset)
{
    unsigned char b[4];
    std::memcpy(b, bytes + offset, 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
           | std::uint32_t(b[3]) << 24;
}
void appendU32(QByteArray &out, std::uint32_t value);
void appendF32(QByteArray &out, float value);
void appendF64(QByteArray &out, double value);
// Exactly width bytes: the text cut to width - 1 bytes, then zeros.
void appendFixedString(QByteArray &out, const QByteArray &text, std::size_t width);
// The text of a fixed field up to its first zero byte (or its end).
QByteArray fixedString(const char *bytes, std::size_t width);

// A client packet: header with the size filled in. body excludes the header.
QByteArray clientPacket(ClientCall call, std::uint32_t sendId, const QByteArray &body);
// A simulator message: header with the size filled in. body excludes the header.
QByteArray recvMessage(std::uint32_t kind, std::uint32_t protocolVersion, const QByteArray &body);

// Splits a byte stream into whole packets by their size fields. Bytes that
// do not yet make a whole packet stay buffered. A size field below the header
// size or above kMaxPacketSize breaks the stream for good: nothing after it
// can be framed.
class PacketFramer
{
public:
    explicit PacketFramer(std::size_t headerSize) : m_headerSize(headerSize) {}

    void append(const char *bytes, std::size_t count);
    // The next whole packet and its size (the size field, equal to the bytes
    // handed out), or null when none is complete or the stream is broken. The
    // bytes stay valid until the next call of append or next.
    const char *next(std::uint32_t *size);
    bool broken() const { return m_broken; }
    std::uint32_t brokenSize() const { return m_brokenSize; } // the size field that broke it
    // Bytes of an incomplete packet still waiting.
    std::size_t pending() const { return std::size_t(m_buffer.size()) - m_offset; }

private:
    std::size_t m_headerSize;
    QByteArray m_buffer;
    std::size_t m_offset = 0; // start of the first packet not yet handed out
    bool m_broken = false;
    std::uint32_t m_brokenSize = 0;
};

} // namespace kelto::platform::simconnect
