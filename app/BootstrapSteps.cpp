// The start-up steps of Bootstrap that prepare files and the look:
// settings files and version entries, staged plug-ins, look resources.
#include "app/Bootstrap.h"

#include "CommonWidget/LookResources.h"
#include "app/StagedPluginInstaller.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"

#include <QDebug>

#include <spdlog/spdlog.h>

bool Bootstrap::initConfigFiles()
{
    namespace settings = kelto::settings;
    // Creates the id on the first start. It goes to the console on purpose:
    // a user's report can then be matched with the analytics sent under it.
    const QString clientId = kelto::utils::generateClientUUID();
    qDebug().noquote() << "clientId===" << clientId;
    ConfigManager *config = ConfigManager::instance();
    for (const settings::SettingsFile &file : settings::kSettingsFiles)
        config->addConfig(file.name, file.path);
    // Gathered and written together: each write of the file waits for the disk.
    QList<QPair<QString, QVariant>> versionInfo;
    versionInfo.append({settings::versionNumberKey(AppConstants::kAppUid), AppConstants::kAppVersion});
    const QString versionNameKey = settings::versionNameKey(AppConstants::kAppUid);
    const int language = GlobalI18n::instance()->language();
    if (language == kelto::i18n::Chinese)
        versionInfo.append({versionNameKey, QStringLiteral("Lumra大厅程序")});
    else if (language == kelto::i18n::English)
        versionInfo.append({versionNameKey, QStringLiteral("Lumra Client")});
    const QString env = config->value(settings::kAppVersionInfo, settings::kEnvKey).toString();
    if (env != settings::kProdEnv && env != settings::kTestEnv && env != settings::kLocalEnv)
        versionInfo.append({settings::kEnvKey, settings::kProdEnv});
    config->setValues(settings::kAppVersionInfo, versionInfo);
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
    const bool exported = kelto::widgets::saveResourceImage(
        QString::fromLatin1(kelto::widgets::kDefaultCoverResource),
        kelto::platform::applicationDirPath() + "/" + kelto::widgets::kDefaultCoverFileName);
    spdlog::info("全局资源加载完成，默认封面图导出:{}", exported ? "成功" : "失败");
    return true;
}
