#pragma once

#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "tests/fixtures/MakerServices.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <kelto/BuildSettings.h>

#include <QHash>
#include <QtTest>

#include <memory>

// What every device-page test needs: a fresh application directory, the
// settings files registered in it, and the maker's services on a loopback
// stand-in (the REST client and the translation service both pointed there).
struct DevicePageTestEnv
{
    DevicePageTestEnv()
    {
        app = std::make_unique<kelto::test::TestAppDir>();
        QVERIFY(server.listen());
        kelto::test::installMakerServices(server);
        GlobalI18n::setTranslationBaseUrlForTesting(server.baseUrl());
        if (!GlobalI18n::hasInstance())
            GlobalI18n::setForcedLanguage(0); // Simplified Chinese: the "zh-CN" cache folder
        HttpApiHelper::setBaseUrlRedirectsForTesting({
            {"http://" + QString(kelto::build::kProdIotHost) + ":8089", server.baseUrl()},
        });
        ConfigManager *config = ConfigManager::instance();
        config->resetForTesting();
        kelto::test::registerSettingsFiles(
            {kelto::settings::kAppVersionInfo, kelto::settings::kDeviceInfo, kelto::settings::kUserInfo});
    }
    ~DevicePageTestEnv()
    {
        ConfigManager::instance()->resetForTesting();
        HttpApiHelper::setBaseUrlRedirectsForTesting({});
    }

    QString url(const QString &path) const { return server.url(path); }

    std::unique_ptr<kelto::test::TestAppDir> app;
    kelto::test::StandInServer server;
};
