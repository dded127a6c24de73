#pragma once

#include <QString>

#include <memory>

namespace kelto::platform {
class XdbSearcher;
}

// Offline IPv4-to-region lookup over the xdb data file in the application
// directory. Without a loaded file every search answers empty.
class IpRegionResolver
{
public:
    IpRegionResolver();
    ~IpRegionResolver();
    IpRegionResolver(const IpRegionResolver &) = delete;
    IpRegionResolver &operator=(const IpRegionResolver &) = delete;

    // Copies the resource to fileName in the application directory unless a
    // file of that name is already there (a file there is never replaced),
    // then loads it.
    bool ensureDataFile(const QString &resourcePath, const QString &fileName);
    bool load(const QString &path);
    bool isLoaded() const { return m_searcher != nullptr; }
    QString path() const { return m_path; }

    // "country|region|city|carrier|iso", or empty.
    QString search(const QString &ip) const;

    // False for an answer of fewer than five "|"-separated fields.
    static bool splitRegion(const QString &answer, QString &country, QString &region,
                            QString &city, QString &carrier, QString &iso);

private:
    std::unique_ptr<kelto::platform::XdbSearcher> m_searcher;
    QString m_path;
};
