/*
 * Both calls forward straight to the storage layer's testing functions, and no state is kept at
 * this level.
 */
#include "common/QiniuEndpoints.h"

namespace kelto::utils::testing {

bool setQiniuEndpoints(const QiniuEndpoints &endpoints)
{
    return platform::cloudstorage::testing::setEndpoints(endpoints);
}

void resetQiniuEndpoints()
{
    platform::cloudstorage::testing::resetEndpoints();
}

} // namespace kelto::utils::testing
