/*
 * Sets up and releases libcurl's global state, which must span all transfers.
 */
#include "platform/cloudstorage/CloudStorage.h"

#include <curl/curl.h>

namespace kelto::platform::cloudstorage {

void initialise()
{
    curl_global_init(CURL_GLOBAL_ALL);
}

void cleanup()
{
    curl_global_cleanup();
}

} // namespace kelto::platform::cloudstorage
