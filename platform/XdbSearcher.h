#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace kelto::platform {

// Offline IPv4-to-region lookup over an xdb data file (layout in XdbFormat.h).
// The whole file is held in memory, so a search touches no file. Answers are
// the region text of the matching range ("country|region|city|carrier|iso"),
// or empty for a miss or an address that is not a dotted IPv4 address.
class XdbSearcher
{
public:
    // The only cache policy offered: the whole file in memory.
    enum class CachePolicy { Content = 2 };

    // Null when the path is not a regular file, cannot be read, is malformed,
    // or holds data of another IP version; error (when given) says why.
    static std::unique_ptr<XdbSearcher> open(const QString &path, int ipVersion,
                                             CachePolicy policy, QString *error = nullptr);
    static std::unique_ptr<XdbSearcher> fromBytes(const QByteArray &content, int ipVersion,
                                                  QString *error = nullptr);

    QByteArray search(const QByteArray &ip) const;

    // Strict dotted quad: four decimal parts of 0..255, nothing else.
    static bool parseIpv4(const QByteArray &text, quint32 *out);

private:
    explicit XdbSearcher(QByteArray content);
    quint32 u32(quint32 offset) const;
    quint16 u16(quint32 offset) const;
    // The segments of one vector entry, [first, end); false for an empty one.
    bool vectorEntry(quint32 index, quint64 *first, quint64 *end) const;

    QByteArray m_content;
    quint32 m_endAdjust = 0; // segment size for files that name the last segment itself
};

} // namespace kelto::platform
