/*
 * Supplies the addresses and time-outs an upload uses: built afresh from the build settings, or
 * copied from an override while one is set. A mutex guards the override together with its flag, so
 * a reader gets one set or the other whole. Callers hold a copy, which later changes do not reach.
 */
#include "platform/cloudstorage/StorageEndpoints.h"

#include <kelto/BuildSettings.h>

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace kelto::platform::cloudstorage {

namespace {

QMutex s_mutex;
bool s_overridden = false;
Endpoints s_override;

// Compares the host as text, so "localhost" is refused even where it resolves to the same machine.
bool isLoopbackUrl(const QString &url)
{
    const QUrl parsed(url);
    return parsed.isValid() && parsed.host() == QLatin1String("127.0.0.1")
           && (parsed.scheme() == QLatin1String("http") || parsed.scheme() == QLatin1String("https"));
}

} // namespace

Endpoints productionEndpoints()
{
    Endpoints endpoints;
    endpoints.regionQueryUrl = QStringLiteral("https://%1/v4/query")
                                   .arg(QLatin1String(build::kQiniuRegionQueryHost));
    endpoints.uploadScheme = QStringLiteral("https");
    endpoints.fallbackUploadHost = QLatin1String(build::kQiniuUploadHost);
    return endpoints;
}

Endpoints currentEndpoints()
{
    QMutexLocker lock(&s_mutex);
    return s_overridden ? s_override : productionEndpoints();
}

namespace testing {

bool setEndpoints(const Endpoints &endpoints)
{
    if (!isLoopbackUrl(endpoints.regionQueryUrl)
        || !isLoopbackUrl(endpoints.uploadScheme + QStringLiteral("://")
                          + endpoints.fallbackUploadHost + QLatin1Char('/')))
        return false;
    // Taken only after both checks, so a refused call leaves an earlier override as it was.
    QMutexLocker lock(&s_mutex);
    s_override = endpoints;
    s_override.loopbackOnly = true;
    s_overridden = true;
    return true;
}

void resetEndpoints()
{
    QMutexLocker lock(&s_mutex);
    s_overridden = false;
    s_override = Endpoints();
}

} // namespace testing

} // namespace kelto::platform::cloudstorage
