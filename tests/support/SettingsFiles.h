#pragma once

// Registers some of the program's settings files, under the names and paths
// start-up gives them, for a test that needs only those.

#include "core/ConfigManager.h"
#include "core/SettingsNames.h"

#include <QStringList>

namespace kelto::test {

inline void registerSettingsFiles(const QStringList &names)
{
    for (const kelto::settings::SettingsFile &file : kelto::settings::kSettingsFiles) {
        if (names.contains(file.name))
            ConfigManager::instance()->addConfig(file.name, file.path);
    }
}

} // namespace kelto::test
