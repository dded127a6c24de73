/*
 * Gives each kind of user action its fixed event type, module, page and referrer names and sends
 * it on through trackEvent(), the one place here that looks up the manager. Events tied to a fixed
 * page start from pageParams(), while trackClick() takes its names from the caller. Nothing is
 * stored between calls, so the helpers need no order among themselves, but TrackManager::init()
 * must have run before them.
 */
#include "core/TrackEvents.h"

#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/TrackManager.h"

namespace {

// The page name arrives as a QString because the callers pass Chinese text, which the Latin-1
// conversion of the other names would garble.
TrackEventParams pageParams(const char *moduleName, const char *pageId, const QString &pageName,
                            const char *referrer)
{
    TrackEventParams p;
    p.module_name = QString::fromLatin1(moduleName);
    p.page_id = QString::fromLatin1(pageId);
    p.page_name = pageName;
    p.referrer = QString::fromLatin1(referrer);
    return p;
}

} // namespace

void trackEvent(const QString &eventType, const TrackEventParams &params, const QJsonObject &ext)
{
    // The pointer is null before TrackManager::init() and again once the manager is destroyed.
    if (TrackManager *manager = TrackManager::instance())
        manager->track(eventType, params, ext);
}

void trackAppStart(const QJsonObject &ext)
{
    trackEvent(AppConstants::kEventTypeAppStart,
               pageParams("app_launch", "splash_page", QStringLiteral("闪屏页"), "none"), ext);
}

void trackClick(const QString &moduleName, const QString &pageId, const QString &pageName,
                const QString &referrer, const QString &prevPageEventId, const QString &itemType,
                const QString &itemId, const QJsonObject &ext)
{
    TrackEventParams p;
    p.module_name = moduleName;
    p.page_id = pageId;
    p.page_name = pageName;
    p.referrer = referrer;
    p.prev_page_event_id = prevPageEventId;
    p.item_type = itemType;
    p.item_id = itemId;
    trackEvent(AppConstants::kEventTypeClick, p, ext);
}

void trackGameHeartbeat(const QJsonObject &ext)
{
    trackEvent(AppConstants::kEventTypeGameAliveHeartbeat,
               pageParams("game_monitor", "game_page", QStringLiteral("游戏页"), "game_page"), ext);
}

void trackGameLaunch(const QJsonObject &ext)
{
    trackEvent(AppConstants::kEventTypeGameLaunch,
               pageParams("game_launch_module", "game_page", QStringLiteral("游戏页"), "home_tab"), ext);
}

void trackLogin()
{
    // The user record must be stored before this call: the values are read now, and a missing key
    // gives an empty string.
    ConfigManager *config = ConfigManager::instance();
    QJsonObject ext;
    ext["name"] = config->value(kelto::settings::kUserInfo, kelto::settings::user::kNameKey, QString()).toString();
    ext["id"] = config->value(kelto::settings::kUserInfo, kelto::settings::user::kIdKey, QString()).toString();
    ext["date"] = config->value(kelto::settings::kUserInfo, kelto::settings::user::kDateKey, QString()).toString();
    TrackEventParams p = pageParams("login_form", "login_page", QStringLiteral("登录页面"), "login_page");
    // Taken from ext so that both carry the same id. Without a stored id, ext holds an empty
    // string while conversion_id goes out as null.
    p.conversion_id = ext["id"].toString();
    trackEvent(AppConstants::kEventTypeLogin, p, ext);
}

void trackRegister(const QJsonObject &ext, const QString &itemId, const QString &conversionId)
{
    TrackEventParams p =
        pageParams("register_form", "register_page", QStringLiteral("注册页面"), "login_page");
    p.item_type = QStringLiteral("user_account");
    p.item_id = itemId;
    p.conversion_id = conversionId;
    trackEvent(AppConstants::kEventTypeRegister, p, ext);
}
