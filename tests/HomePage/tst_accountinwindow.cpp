// The running main window: a device plug-in's message 1002 reaches the user
// card through the hub and logs the user out, then asks for a login.
#include "HomePage/UserWidget/AccountState.h"
#include "HomePage/UserWidget/CUserWidget.h"
#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/devices/PluginManager.h"
#include "MainWidget/MainWidget.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/SettingsNames.h"
#include "tests/fixtures/plugins/SignedFixturePlugins.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <QStackedWidget>
#include <QtTest>

// Runs one end-to-end case: both service bases are redirected once, a token is stored before the
// window is built, and a signed fixture plug-in connected through the window's device page then
// sends the message whose effect is read from the settings and the card.
class TestAccountInWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Nothing listens on port 9: the catalogue and translation checks fail at once.
        GlobalI18n::setTranslationBaseUrlForTesting("http://127.0.0.1:9");
        HttpApiHelper::setBaseUrlRedirectsForTesting(
            {{HttpApiHelper::instance()->iotBaseUrl(), "http://127.0.0.1:9"},
             {HttpApiHelper::instance()->apiBaseUrl(), "http://127.0.0.1:9"}});
    }

    void pluginLogsOut()
    {
        namespace fp = kelto::test::fixtureplugins;
        // Declared before the window, so it is destroyed after it: the window never outlives its
        // directory.
        kelto::test::TestAppDir dir;
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kUserInfo, kelto::settings::kAppVersionInfo});
        // Must come before the window is built, because the card is expected on its logged-in face
        // straight after construction.
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, kelto::account::kTokenKey, "plugin-test-token");
        QVERIFY(!fp::installSignedPlugin(dir.path(), fp::kDeviceUid).isEmpty());

        MainWidget window;
        auto *card = window.findChild<CUserWidget *>();
        if (!card)
            QSKIP("this main window holds no home page with the user card yet");
        // Proves the starting state; without it the later check for the logged-out face could pass
        // on a card that never logged in.
        QCOMPARE(card->stack()->currentIndex(), int(CUserWidget::LoggedInFace));
        QVERIFY(window.devicePage()->body()->connectPlugin(fp::kDeviceUid));
        QObject *plugin = PluginManager::instance()->pluginInstance(fp::kDeviceUid);
        // Looks the method up by name and yields false if it is not found. No event loop runs
        // before the checks below, so the message has to reach the card synchronously.
        QVERIFY(QMetaObject::invokeMethod(plugin, "sendCommonMsg", Q_ARG(int, 1002)));

        QVERIFY(kelto::account::storedToken().isEmpty());
        QCOMPARE(card->stack()->currentIndex(), int(CUserWidget::NotLoggedInFace));
        QVERIFY(card->loginPopup());
        QCOMPARE(card->loginPopup()->parentWidget(), &window);
        // Unloads the plug-ins while the window and the directory still exist.
        PluginManager::instance()->unloadAll();
        ConfigManager::instance()->resetForTesting();
    }
};

QTEST_MAIN(TestAccountInWindow)
#include "tst_accountinwindow.moc"
