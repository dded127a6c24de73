#pragma once

#include "HomePage/HomeServices.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/SettingsNames.h"
#include "tests/fixtures/MakerServices.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <memory>

// Catches what would go to the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// What every home-page test needs: a fresh application directory with the
// settings files registered, the maker's services on a loopback stand-in (app
// API and translation service pointed there), the browser replaced by a
// catcher, and the launch and Steam seams back at their defaults.
struct HomePageTestEnv
{
    explicit HomePageTestEnv(int language = 0)
    {
        app = std::make_unique<kelto::test::TestAppDir>();
        QVERIFY(server.listen());
        kelto::test::installMakerServices(server);
        GlobalI18n::setTranslationBaseUrlForTesting(server.baseUrl());
        if (GlobalI18n::hasInstance())
            GlobalI18n::deleteInstance();
        GlobalI18n::setForcedLanguage(language);
        GlobalI18n::instance();
        ConfigManager *config = ConfigManager::instance();
        config->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kAppVersionInfo, kelto::settings::kManualAddGameList,
                                            kelto::settings::kMyGameHideList, kelto::settings::kUserInfo});
        HttpApiHelper::setBaseUrlRedirectsForTesting({{HttpApiHelper::instance()->apiBaseUrl(), server.baseUrl()}});
        for (const char *scheme : {"http", "https", "file", "steam"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
        kelto::homepage::setGameLauncher({});
        kelto::homepage::setSteamPathProvider({});
    }
    ~HomePageTestEnv()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char *scheme : {"http", "https", "file", "steam"})
            QDesktopServices::unsetUrlHandler(scheme);
        kelto::homepage::setGameLauncher({});
        kelto::homepage::setSteamPathProvider({});
        ConfigManager::instance()->resetForTesting();
        HttpApiHelper::setBaseUrlRedirectsForTesting({});
        if (GlobalI18n::hasInstance())
            GlobalI18n::deleteInstance();
    }
    HomePageTestEnv(const HomePageTestEnv &) = delete;
    HomePageTestEnv &operator=(const HomePageTestEnv &) = delete;

    static ConfigManager *config() { return ConfigManager::instance(); }

    std::unique_ptr<kelto::test::TestAppDir> app;
    kelto::test::StandInServer server;
    UrlCatcher browser;
};

// Sends a hover enter or leave straight to a widget's own filter path.
inline void hover(QWidget *widget, bool enter)
{
    QHoverEvent event(enter ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(widget, &event);
}

// True once a spied image batch signal (finished, success, index, bytes) has
// reported its last step. The helper's signals reach every widget alive, so a
// batch a widget stopped listening to must end inside the test that started it.
inline bool batchEnded(const QSignalSpy &steps)
{
    for (const QList<QVariant> &step : steps) {
        if (step.at(0).toBool())
            return true;
    }
    return false;
}
