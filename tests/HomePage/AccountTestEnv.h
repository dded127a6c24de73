#pragma once

#include "HomePage/UserWidget/AccountState.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/SettingsNames.h"
#include "tests/fixtures/MakerServices.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/MessageLog.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// What every account test needs: a fresh application directory with the
// settings files registered, the maker's services on a loopback stand-in
// (the app API and the translation service pointed there), and the log (Qt's
// messages and spdlog's lines) collected so a test can prove no secret
// reached it.
struct AccountTestEnv
{
    AccountTestEnv()
    {
        app = std::make_unique<kelto::test::TestAppDir>();
        QVERIFY(server.listen());
        kelto::test::installMakerServices(server);
        GlobalI18n::setTranslationBaseUrlForTesting(server.baseUrl());
        ConfigManager *config = ConfigManager::instance();
        config->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kAppVersionInfo, kelto::settings::kAppSettingInfo,
                                            kelto::settings::kUserInfo});
        HttpApiHelper::setBaseUrlRedirectsForTesting(
            {{HttpApiHelper::instance()->apiBaseUrl(), server.baseUrl()}});
    }
    ~AccountTestEnv()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConfigManager::instance()->resetForTesting();
        HttpApiHelper::setBaseUrlRedirectsForTesting({});
    }

    static QString stored(const QString &key) { return kelto::account::storedValue(key); }
    static void store(const QString &key, const QString &value)
    {
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, key, value);
    }

    // No password, code or token in anything logged since the env began.
    void verifyNoSecretLogged(const QStringList &secrets) const
    {
        const QString line = log.lineWithAny(secrets);
        QVERIFY2(line.isEmpty(), qPrintable("logged a secret: " + line));
    }

    kelto::test::MessageLog log;
    std::unique_ptr<kelto::test::TestAppDir> app;
    kelto::test::StandInServer server;
};

// The popups of a type under parent that are shown (parent itself may be hidden).
template<typename T>
QList<T *> openPopups(QWidget *parent)
{
    QList<T *> out;
    for (T *popup : parent->findChildren<T *>()) {
        if (!popup->isHidden())
            out.append(popup);
    }
    return out;
}
