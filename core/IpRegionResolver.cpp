/*
 * Puts the xdb data on disk and answers region lookups from it. ensureDataFile ends in load, load
 * fills m_searcher, and search works only after that; splitRegion needs no instance and cuts an
 * answer of search into its fields.
 */
#include "core/IpRegionResolver.h"

#include "platform/AppPaths.h"
#include "platform/XdbSearcher.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
constexpr int kIpVersion = 4;
}

// Both are defined here because the header only declares XdbSearcher, and unique_ptr needs the
// full type to delete it.
IpRegionResolver::IpRegionResolver() = default;
IpRegionResolver::~IpRegionResolver() = default;

bool IpRegionResolver::ensureDataFile(const QString &resourcePath, const QString &fileName)
{
    const QString target = kelto::platform::applicationDirPath() + "/" + fileName;
    if (QFileInfo::exists(target)) {
        qDebug().noquote() << "[ip2region] xdb already exists, skip copy:" << target;
        return load(target);
    }
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[ip2region] open qrc resource failed:" << resourcePath;
        return false;
    }
    const QByteArray bytes = resource.readAll();
    resource.close();
    // Tested before the target is opened, so that an empty resource leaves no empty file behind to
    // be taken for the data next time.
    if (bytes.isEmpty()) {
        qWarning().noquote() << "[ip2region] qrc resource is empty:" << resourcePath;
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << "[ip2region] write target xdb failed:" << target;
        return false;
    }
    const qint64 written = out.write(bytes);
    const bool flushed = out.flush();
    // A partial file must go: the next call would find it, skip the copy and load it.
    if (written != bytes.size() || !flushed) {
        qWarning() << "[ip2region] write xdb incomplete";
        out.close();
        out.remove();
        return false;
    }
    out.close();
    qDebug().noquote() << "[ip2region] copy xdb from resource to:" << target;
    return load(target);
}

bool IpRegionResolver::load(const QString &path)
{
    // Dropped first, so a failed load leaves the resolver unloaded with an empty path instead of
    // on the old data.
    m_searcher.reset();
    m_path.clear();
    QString error;
    m_searcher = kelto::platform::XdbSearcher::open(
        path, kIpVersion, kelto::platform::XdbSearcher::CachePolicy::Content, &error);
    if (!m_searcher) {
        qWarning().noquote() << "[ip2region] search_t construct failed, path:" << path << error;
        return false;
    }
    m_path = path;
    return true;
}

QString IpRegionResolver::search(const QString &ip) const
{
    if (!m_searcher)
        return {};
    const QByteArray answer = m_searcher->search(ip.toUtf8());
    return answer.isEmpty() ? QString() : QString::fromUtf8(answer);
}

bool IpRegionResolver::splitRegion(const QString &answer, QString &country, QString &region,
                                   QString &city, QString &carrier, QString &iso)
{
    if (answer.isEmpty())
        return false;
    // Empty parts keep their place: "A||C|D|E" gives an empty region and still "C" as city. Fields
    // after the fifth are ignored, and a refused answer leaves the outputs untouched.
    const QStringList fields = answer.split('|', Qt::KeepEmptyParts);
    if (fields.size() < 5)
        return false;
    country = fields[0];
    region = fields[1];
    city = fields[2];
    carrier = fields[3];
    iso = fields[4];
    return true;
}
