#pragma once

#include <QString>

namespace kelto::platform::cloudstorage {

// Where and how long the cloud image upload talks to the storage service.
// The build settings give the production values; only tests replace them,
// and only with loopback addresses.
struct Endpoints
{
    QString regionQueryUrl;     // full address of the region lookup, without query
    QString uploadScheme;       // scheme put before the upload host found
    QString fallbackUploadHost; // host[:port] when the lookup gives none
    long connectTimeoutMs = 10000;
    long lowSpeedTimeS = 30;    // a transfer slower than 1 byte/s this long fails
    long totalTimeoutMs = 120000;
    bool loopbackOnly = false;  // speak to 127.0.0.1 only (set by the test seam)
};

Endpoints productionEndpoints();
// The test override while one is set, else the production values.
Endpoints currentEndpoints();

namespace testing {
// Test seam: points the upload at a stand-in server. Refused (false) unless
// the lookup address and the fallback host are 127.0.0.1; while set, the
// upload client speaks to 127.0.0.1 only. The override is state of this
// layer, so it reaches only the uploads of the binary the layer is linked
// into (KeltoCommon, whose exported seam forwards here).
bool setEndpoints(const Endpoints &endpoints);
void resetEndpoints();
} // namespace testing

} // namespace kelto::platform::cloudstorage
