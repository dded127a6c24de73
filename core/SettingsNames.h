#pragma once

#include <QList>
#include <QString>

// The settings files that ConfigManager holds, by the names they are
// registered under, and every settings key that more than one part of the
// program reads or writes. A key is typed here only, so a reader and its
// writer cannot drift apart.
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

// The registered path of a file of kSettingsFiles; empty for another name.
inline QString settingsFilePath(const QString &name)
{
    for (const SettingsFile &file : kSettingsFiles) {
        if (file.name == name)
            return file.path;
    }
    return QString();
}

// The device catalogue cached per API language code ("zh-CN", "en-US"), a
// JSON file beside the settings files.
inline QString catalogueCacheFile(const QString &languageCode)
{
    return QStringLiteral("cache/") + languageCode + QStringLiteral("/pluginCache.json");
}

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
inline const QString kVersionNumberSuffix = QStringLiteral("_versionNumber");
inline const QString kVersionNameSuffix = QStringLiteral("_versionName");
inline QString versionNumberKey(const QString &packageId)
{
    return packageEntryKey(packageId, kVersionNumberSuffix);
}
inline QString versionNameKey(const QString &packageId)
{
    return packageEntryKey(packageId, kVersionNameSuffix);
}

// "AppSettingInfo": the two tray options of the settings page, false when
// absent. main reads the first at start-up, the main window the second when
// it is closed.
inline const QString kStartToTrayKey = QStringLiteral("SystemOption/isStartToTrayIcon");
inline const QString kCloseToTrayKey = QStringLiteral("SystemOption/isCloseToTrayIcon");

// The native store (not a ConfigManager file) of the original-scale switch:
// main reads it before the application object exists.
inline const QString kOriginScaleStore = QStringLiteral("Lumra");
inline const QString kOriginScaleKey = QStringLiteral("isOriginScale");

// "ManualAddGameList": a game the user added by hand, as the group of its
// name holding these two keys.
inline const QString kManualGamePathKind = QStringLiteral("gamePath");
inline const QString kManualCoverPathKind = QStringLiteral("coverPath");
inline QString manualGamePathKey(const QString &gameName)
{
    return gameName + QLatin1Char('/') + kManualGamePathKind;
}
inline QString manualCoverPathKey(const QString &gameName)
{
    return gameName + QLatin1Char('/') + kManualCoverPathKind;
}

// The language choice, in its own INI file beside the ConfigManager files.
inline const QString kLanguageFile = QStringLiteral("config/language.ini");
inline const QString kLanguageKey = QStringLiteral("Language/CUR_LANGUAGE");

// "UserInfo": the signed-in account. The program counts as signed in exactly
// when the token is not empty; the token is a credential and goes into no
// log line.
namespace user {
inline const QString kTokenKey = QStringLiteral("Info/token");
inline const QString kNameKey = QStringLiteral("Info/name");
inline const QString kIdKey = QStringLiteral("Info/id");
inline const QString kDateKey = QStringLiteral("Info/date");
inline const QString kAvatarRelativePath = QStringLiteral("config/avatar.png"); // the picture, not a key
} // namespace user

} // namespace kelto::settings
