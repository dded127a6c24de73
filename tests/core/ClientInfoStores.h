#pragma once

// The settings files client information reads (the signed-in user's id, the
// analytics ids), registered afresh, and client information forgotten: what
// each analytics test starts from.

#include "core/ClientInfo.h"
#include "core/ConfigManager.h"
#include "tests/support/SettingsFiles.h"

namespace kelto::test {

inline void resetClientInfoStores()
{
    ConfigManager::instance()->resetForTesting();
    registerSettingsFiles({kelto::settings::kUserInfo, kelto::settings::kTMInfo});
    ClientInfo::resetForTesting();
}

} // namespace kelto::test
