/*
 * Answers IPv4 lookups in two steps: the address's first two bytes pick a vector entry, then a
 * binary search runs over the segments that entry names. open reads the file and hands the bytes
 * to fromBytes, which checks the header and all vector entries before it gives out a searcher.
 * search leans on those checks, so it tests no segment offsets itself, only the text range a
 * matching segment points to. Both steps resolve an entry through vectorEntry, so they agree on
 * where its segments end.
 */
#include "platform/XdbSearcher.h"

#include "platform/XdbFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace kelto::platform {

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

XdbSearcher::XdbSearcher(QByteArray content) : m_content(std::move(content)) {}

// Builds the value byte by byte, so host byte order and alignment don't matter; 14-byte segments
// leave many fields unaligned. There is no range check: the caller must know that offset + 4 lies
// within the content.
quint32 XdbSearcher::u32(quint32 offset) const
{
    const auto *p = reinterpret_cast<const uchar *>(m_content.constData()) + offset;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

bool XdbSearcher::vectorEntry(quint32 index, quint64 *first, quint64 *end) const
{
    // Address 1.2.x.x has index 1 * 256 + 2 = 258, so its entry starts at 256 + 258 * 8 = 2320.
    const quint32 at = xdb::kHeaderSize + index * xdb::kVectorEntrySize;
    *first = u32(at);
    *end = u32(at + 4);
    // The format's own searcher treats either offset being 0 as "no data".
    if (*first == 0 || *end == 0)
        return false;
    *end += m_endAdjust;
    return true;
}

quint16 XdbSearcher::u16(quint32 offset) const
{
    const auto *p = reinterpret_cast<const uchar *>(m_content.constData()) + offset;
    return quint16(p[0] | (p[1] << 8));
}

std::unique_ptr<XdbSearcher> XdbSearcher::open(const QString &path, int ipVersion,
                                               CachePolicy, QString *error)
{
    // Opening a FIFO or a device for reading can block start-up for good.
    if (!QFileInfo(path).isFile()) {
        setError(error, QStringLiteral("%1 is not a regular file").arg(path));
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return nullptr;
    }
    return fromBytes(file.readAll(), ipVersion, error);
}

std::unique_ptr<XdbSearcher> XdbSearcher::fromBytes(const QByteArray &content, int ipVersion,
                                                    QString *error)
{
    using namespace xdb;
    if (ipVersion != int(kIpVersion4)) {
        setError(error, QStringLiteral("only IPv4 data is supported"));
        return nullptr;
    }
    // Must come before the first u16 or u32 call: from here on the header and the whole vector
    // index can be read without further tests.
    const quint64 size = quint64(content.size());
    if (size < kHeaderSize + kVectorIndexSize) {
        setError(error, QStringLiteral("file too short"));
        return nullptr;
    }
    std::unique_ptr<XdbSearcher> s(new XdbSearcher(content));
    const quint16 version = s->u16(kOffsetVersion);
    if (version == kVersionWithIpField) {
        if (s->u16(kOffsetIpVersion) != kIpVersion4) {
            setError(error, QStringLiteral("data of another IP version"));
            return nullptr;
        }
    } else if (version != kVersionIpv4Only) {
        setError(error, QStringLiteral("unknown xdb version %1").arg(version));
        return nullptr;
    }
    // Every vector entry must name whole segments inside the file, so a search
    // never reads out of bounds. Its second offset lies just past the
    // prefix's last segment; files of our own earlier generator held the last
    // segment itself there, recognisable as the largest such offset being the
    // header's last segment rather than the byte after it.
    const quint64 lastSegment = s->u32(kOffsetLastSegment);
    // This pass reads the raw end offsets, because vectorEntry gives true ends only once
    // m_endAdjust is set.
    quint64 largestEnd = 0;
    for (quint32 i = 0; i < kVectorRows * kVectorCols; ++i) {
        const quint32 at = kHeaderSize + i * kVectorEntrySize;
        largestEnd = qMax<quint64>(largestEnd, s->u32(at + 4));
    }
    // With the header's last segment at 600000, a largest end of 600000 gives an adjustment of 14,
    // while 600014 gives 0.
    s->m_endAdjust = largestEnd == lastSegment ? kSegmentSize : 0;
    for (quint32 i = 0; i < kVectorRows * kVectorCols; ++i) {
        quint64 first = 0;
        quint64 end = 0;
        if (!s->vectorEntry(i, &first, &end))
            continue; // no range starts under this prefix
        // Rejecting first >= end means an accepted entry has at least one segment.
        if (first < kHeaderSize + kVectorIndexSize || first >= end || end > size
            || (end - first) % kSegmentSize != 0) {
            setError(error, QStringLiteral("corrupt vector index"));
            return nullptr;
        }
    }
    return s;
}

bool XdbSearcher::parseIpv4(const QByteArray &text, quint32 *out)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QByteArray &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        // At most three digits keep n at 999 or less. Leading zeros are read as decimal, so "010"
        // is 10.
        int n = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
            n = n * 10 + (c - '0');
        }
        if (n > 255)
            return false;
        value = (value << 8) | quint32(n);
    }
    *out = value;
    return true;
}

QByteArray XdbSearcher::search(const QByteArray &ip) const
{
    using namespace xdb;
    quint32 addr = 0;
    if (!parseIpv4(ip, &addr))
        return {};
    const quint32 row = addr >> 24;
    const quint32 col = (addr >> 16) & 0xFF;
    quint64 first = 0;
    quint64 pastLast = 0;
    if (!vectorEntry(row * kVectorCols + col, &first, &pastLast))
        return {};
    qint64 lo = 0;
    // An inclusive index: 42 bytes are three segments, so hi is 2. It is signed because it drops
    // to -1 when the address lies below the first segment.
    qint64 hi = qint64(pastLast - first) / kSegmentSize - 1;
    while (lo <= hi) {
        const qint64 mid = (lo + hi) / 2;
        const quint32 seg = quint32(first + quint64(mid) * kSegmentSize);
        const quint32 start = u32(seg);
        const quint32 end = u32(seg + 4);
        if (addr < start) {
            hi = mid - 1;
        } else if (addr > end) {
            lo = mid + 1;
        } else {
            // Loading did not check text offsets, so a bad one is caught here and answered as a
            // miss. The 64-bit sum cannot wrap.
            const quint32 len = u16(seg + 8);
            const quint64 ptr = u32(seg + 10);
            if (ptr + len > quint64(m_content.size()))
                return {};
            return m_content.mid(int(ptr), int(len));
        }
    }
    // The address fell into a gap between segments or outside them.
    return {};
}

} // namespace kelto::platform
