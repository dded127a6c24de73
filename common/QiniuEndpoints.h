#pragma once

#include "KeltoCommonExport.h"

#include <QString>

namespace kelto::utils {

// Where and how long the cloud image upload talks to the storage service.
// The build settings give the production values; only tests replace them,
// and only with loopback addresses.
struct QiniuEndpoints
{
    QString regionQueryUrl;     // full address of the region lookup, without query
    QString uploadScheme;       // scheme put before the upload host found
    QString fallbackUploadHost; // host[:port] when the lookup gives none
    long connectTimeoutMs = 10000;
    long lowSpeedTimeS = 30;    // a transfer slower than 1 byte/s this long fails
    long totalTimeoutMs = 120000;
    bool loopbackOnly = false;  // speak to 127.0.0.1 only (set by the test seam)
};

QiniuEndpoints productionQiniuEndpoints();
QiniuEndpoints currentQiniuEndpoints();

namespace testing {
// Test seam: points the upload at a stand-in server. Refused (false) unless
// the lookup address and the fallback host are 127.0.0.1; while set, the
// upload client speaks to 127.0.0.1 only.
KELTOCOMMON_EXPORT bool setQiniuEndpoints(const QiniuEndpoints &endpoints);
KELTOCOMMON_EXPORT void resetQiniuEndpoints();
} // namespace testing

} // namespace kelto::utils
