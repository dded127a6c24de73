#pragma once

#include "common/KeltoCommonExport.h"

#include "platform/cloudstorage/StorageEndpoints.h"

namespace kelto::utils {

// Where and how long the cloud image upload talks to the storage service.
using QiniuEndpoints = platform::cloudstorage::Endpoints;

namespace testing {
// Test seam: points the upload at a stand-in server. Refused (false) unless
// the lookup address and the fallback host are 127.0.0.1; while set, the
// upload client speaks to 127.0.0.1 only. The storage layer is linked into
// this library alone, so its override lives here once: tests set it through
// these exported calls, never on a copy of the layer of their own.
KELTOCOMMON_EXPORT bool setQiniuEndpoints(const QiniuEndpoints &endpoints);
KELTOCOMMON_EXPORT void resetQiniuEndpoints();
} // namespace testing

} // namespace kelto::utils
