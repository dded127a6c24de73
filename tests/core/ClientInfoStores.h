#pragma once

// The settings files client information reads (the signed-in user's id, the
// analytics ids), registered afresh, and client information forgotten: what
// each analytics test starts from.

#include "core/ClientInfo.h"
#include "core/ConfigManager.h"

namespace kelto::test {

inline void resetClientInfoStores()
{
    ConfigManager::instance()->resetForTesting();
    ConfigManager::instance()->addConfig("UserInfo", "config/UserInfo.ini");
    ConfigManager::instance()->addConfig("TMInfo", "config/TMInfo.ini");
    ClientInfo::resetForTesting();
}

} // namespace kelto::test
