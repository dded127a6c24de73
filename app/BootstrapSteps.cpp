// The start-up steps of Bootstrap that prepare files and the look:
// settings files and version entries, staged plug-ins, look resources.
#include "app/Bootstrap.h"

#include "CommonWidget/LookResources.h"
#include "app/StagedPluginInstaller.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "platform/AppPaths.h"

#include <QDebug>

#include <spdlog/spdlog.h>

namespace {
const QString kAppVersionInfo = QStringLiteral("AppVersionInfo");
const QString kVersionNumberKey = QStringLiteral("Info/com_kelto_software_keltolumra_versionNumber");
const QString kVersionNameKey = QStringLiteral("Info/com_kelto_software_keltolumra_versionName");
const QString kEnvKey = QStringLiteral("Info/env");
const QString kProdEnv = QStringLiteral("public_prod_env");
const QStringList kValidEnvs = {kProdEnv, QStringLiteral("public_test_env"),
                                QStringLiteral("local_test_env")};

struct ConfigFile
{
    const char *name;
    const char *path;
};
constexpr ConfigFile kConfigFiles[] = {
    {"MyGameHideList", "config/MyGameHideList.ini"},
    {"ManualAddGameList", "config/ManualAddGameList.ini"},
    {"AppVersionInfo", "config/AppVersionInfo.ini"},
    {"AppSettingInfo", "config/AppSettingInfo.ini"},
    {"DeviceInfo", "config/DeviceInfo.ini"},
    {"GamePageList", "config/GamePageList.ini"},
    {"pluginCache", "cache/pluginCache.json"},
    {"UserInfo", "config/UserInfo.ini"},
    {"TMInfo", "config/TMInfo.ini"},
};
} // namespace

bool Bootstrap::initConfigFiles()
{
    qDebug() << "clientId===" << kelto::utils::generateClientUUID();
    ConfigManager *config = ConfigManager::instance();
    for (const ConfigFile &file : kConfigFiles)
        config->addConfig(QString::fromLatin1(file.name), QString::fromLatin1(file.path));
    config->setValue(kAppVersionInfo, kVersionNumberKey, AppConstants::kAppVersion);
    const int language = GlobalI18n::instance()->language();
    if (language == 0)
        config->setValue(kAppVersionInfo, kVersionNameKey, QStringLiteral("Lumra大厅程序"));
    else if (language == 1)
        config->setValue(kAppVersionInfo, kVersionNameKey, QStringLiteral("Lumra Client"));
    const QString env = config->value(kAppVersionInfo, kEnvKey).toString();
    if (!kValidEnvs.contains(env))
        config->setValue(kAppVersionInfo, kEnvKey, kProdEnv);
    spdlog::info("配置文件加载完成");
    return true;
}

bool Bootstrap::copyPluginOnStartup()
{
    return StagedPluginInstaller(kelto::platform::applicationDirPath()).run();
}

bool Bootstrap::loadGlobalResources()
{
    kelto::widgets::loadFonts();
    kelto::widgets::loadStyleSheets();
    const bool exported = kelto::utils::saveResourceImage(
        QString::fromLatin1(kelto::widgets::kDefaultCoverResource),
        kelto::platform::applicationDirPath() + "/" + kelto::widgets::kDefaultCoverFileName);
    spdlog::info("全局资源加载完成，默认封面图导出:{}", exported ? "成功" : "失败");
    return true;
}
