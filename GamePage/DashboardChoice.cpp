/*
 * Keeps the chosen dashboard index for each game in the settings and turns an index into picture
 * paths and a name key. Reads, writes and lookups all pass through validIndex(), so an index out
 * of range ends up as the first dashboard.
 */
#include "GamePage/DashboardChoice.h"

#include "GamePage/dashboard/DashboardController.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"

namespace kelto::dashboard {

namespace {
// Does not clamp to the nearest end: both -1 and kDashboardCount become 0.
int validIndex(int index)
{
    return index >= 0 && index < kDashboardCount ? index : 0;
}
} // namespace

QString dashboardIndexKey(const QString &gameKey)
{
    return gameKey + QStringLiteral("_curDashboardIndex");
}

int storedDashboardIndex(const QString &gameKey)
{
    bool ok = false;
    const int index =
        ConfigManager::instance()->value(kelto::settings::kGamePageList, dashboardIndexKey(gameKey), 0).toInt(&ok);
    return ok ? validIndex(index) : 0;
}

void storeDashboardIndex(const QString &gameKey, int index)
{
    ConfigManager::instance()->setValue(kelto::settings::kGamePageList, dashboardIndexKey(gameKey), validIndex(index));
}

QString previewImage(int index)
{
    return kImageFolder + QStringLiteral("phone_dashboard_image%1_4x.png").arg(validIndex(index) + 1);
}

QString tileImage(int index)
{
    return kImageFolder + QStringLiteral("CDashboardItem_image%1_4x.png").arg(validIndex(index) + 1);
}

QString nameKey(int index)
{
    // Needs one entry per dashboard; a larger kDashboardCount would leave the added entries empty.
    static const QString keys[kDashboardCount] = {KeltoLumra_DashboardPopup_Item_Dash1,
                                                  KeltoLumra_DashboardPopup_Item_Dash2,
                                                  KeltoLumra_DashboardPopup_Item_Dash3};
    return keys[validIndex(index)];
}

} // namespace kelto::dashboard
