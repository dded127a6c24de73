#pragma once

#include <QList>
#include <QString>

// The settings files that ConfigManager holds, by the names they are
// registered under, and the entries of "AppVersionInfo" that more than one
// part of the program reads or writes.
namespace kelto::settings {

inline const QString kMyGameHideList = QStringLiteral("MyGameHideList");
inline const QString kManualAddGameList = QStringLiteral("ManualAddGameList");
inline const QString kAppVersionInfo = QStringLiteral("AppVersionInfo");
inline const QString kAppSettingInfo = QStringLiteral("AppSettingInfo");
inline const QString kDeviceInfo = QStringLiteral("DeviceInfo");
inline const QString kGamePageList = QStringLiteral("GamePageList");
inline const QString kPluginCache = QStringLiteral("pluginCache"); // registered, never used
inline const QString kUserInfo = QStringLiteral("UserInfo");
inline const QString kTMInfo = QStringLiteral("TMInfo");

struct SettingsFile
{
    QString name;
    QString path; // relative to the application directory
};

// Every file registered at start-up, in registration order.
inline const QList<SettingsFile> kSettingsFiles = {
    {kMyGameHideList, QStringLiteral("config/MyGameHideList.ini")},
    {kManualAddGameList, QStringLiteral("config/ManualAddGameList.ini")},
    {kAppVersionInfo, QStringLiteral("config/AppVersionInfo.ini")},
    {kAppSettingInfo, QStringLiteral("config/AppSettingInfo.ini")},
    {kDeviceInfo, QStringLiteral("config/DeviceInfo.ini")},
    {kGamePageList, QStringLiteral("config/GamePageList.ini")},
    {kPluginCache, QStringLiteral("cache/pluginCache.json")},
    {kUserInfo, QStringLiteral("config/UserInfo.ini")},
    {kTMInfo, QStringLiteral("config/TMInfo.ini")},
};

// "AppVersionInfo": the service environment that chooses the server
// addresses, one of the three names below.
inline const QString kEnvKey = QStringLiteral("Info/env");
inline const QString kProdEnv = QStringLiteral("public_prod_env");
inline const QString kTestEnv = QStringLiteral("public_test_env");
inline const QString kLocalEnv = QStringLiteral("local_test_env");

// "AppVersionInfo": the installed version of a package (the program or a
// device plug-in), under "Info/" + its id with every "." as "_" + a suffix.
inline QString packageEntryKey(const QString &packageId, const QString &suffix)
{
    return QStringLiteral("Info/") + QString(packageId).replace(QLatin1Char('.'), QLatin1Char('_'))
           + suffix;
}
inline QString versionNumberKey(const QString &packageId)
{
    return packageEntryKey(packageId, QStringLiteral("_versionNumber"));
}
inline QString versionNameKey(const QString &packageId)
{
    return packageEntryKey(packageId, QStringLiteral("_versionName"));
}

} // namespace kelto::settings
