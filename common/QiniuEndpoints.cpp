#include "QiniuEndpoints.h"

#include <kelto/BuildSettings.h>

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace kelto::utils {

namespace {

QMutex s_mutex;
bool s_overridden = false;
QiniuEndpoints s_override;

bool isLoopbackUrl(const QString &url)
{
    const QUrl parsed(url);
    return parsed.isValid() && parsed.host() == QLatin1String("127.0.0.1")
           && (parsed.scheme() == QLatin1String("http") || parsed.scheme() == QLatin1String("https"));
}

} // namespace

QiniuEndpoints productionQiniuEndpoints()
{
    QiniuEndpoints endpoints;
    endpoints.regionQueryUrl = QStringLiteral("https://%1/v4/query")
                                   .arg(QLatin1String(build::kQiniuRegionQueryHost));
    endpoints.uploadScheme = QStringLiteral("https");
    endpoints.fallbackUploadHost = QLatin1String(build::kQiniuUploadHost);
    return endpoints;
}

QiniuEndpoints currentQiniuEndpoints()
{
    QMutexLocker lock(&s_mutex);
    return s_overridden ? s_override : productionQiniuEndpoints();
}

namespace testing {

bool setQiniuEndpoints(const QiniuEndpoints &endpoints)
{
    if (!isLoopbackUrl(endpoints.regionQueryUrl)
        || !isLoopbackUrl(endpoints.uploadScheme + QStringLiteral("://")
                          + endpoints.fallbackUploadHost + QLatin1Char('/')))
        return false;
    QMutexLocker lock(&s_mutex);
    s_override = endpoints;
    s_override.loopbackOnly = true;
    s_overridden = true;
    return true;
}

void resetQiniuEndpoints()
{
    QMutexLocker lock(&s_mutex);
    s_overridden = false;
    s_override = QiniuEndpoints();
}

} // namespace testing

} // namespace kelto::utils
