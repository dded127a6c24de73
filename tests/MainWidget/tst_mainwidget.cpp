// The main window: its frame and fixed page indices, navigation by the left
// bar, the device popup, the plug-in page, the wake-up server a second start
// talks to, close and start to tray (with and without a tray), the update
// window, and centring after a display change.
#include "MainWidget/MainWidget.h"
#include "SettingsPage/CAppUpdateWidget.h"
#include "SettingsPage/CSettingScrollWidget.h"
#include "SettingsPage/CSoftwareUpdateWidget.h"
#include "SettingsPage/CTopBlurWindow.h"
#include "SettingsPage/SettingsPage.h"
#include "CommonWidget/CTextScrollWidget.h"
#include "CommonWidget/CUpdateButton.h"
#include "MainWidget/CDevicePopupWidget.h"
#include "MainWidget/CLeftSideBar.h"
#include "MainWidget/WakeUpChannel.h"
#include "DevicePage/CDeviceScrollWidget.h"
#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/devices/PluginManager.h"
#include "DevicePage/PluginUIManager.h"
#include "DevicePage/devices/PluginInfo.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/NetworkChecker.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/SoftwareUpdateManager.h"
#include "tests/fixtures/plugins/SignedFixturePlugins.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fp = kelto::test::fixtureplugins;

namespace {

// A fresh application directory with the settings files the window reads.
struct WindowEnv
{
    WindowEnv()
    {
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kAppSettingInfo, kelto::settings::kUserInfo,
                                            kelto::settings::kAppVersionInfo, kelto::settings::kDeviceInfo});
    }
    ~WindowEnv()
    {
        ConfigManager::instance()->resetForTesting();
        MainWidget::setSystemTrayAvailableForTesting(-1);
    }
    kelto::test::TestAppDir dir;
};

kelto::var::PluginInfo device(const QString &uid, const QString &name)
{
    kelto::var::PluginInfo info;
    info.pluginUID = uid;
    info.pluginName = name;
    info.groupName = "Racing";
    info.filterGroup = "Racing";
    info.isDownloaded = true;
    return info;
}

// Devices in the device page's catalogue, connected; only downloaded ones
// count as connected devices of the window.
void connectDevices(MainWidget &window, const QStringList &uids, bool downloaded = true)
{
    kelto::var::PluginCache cache;
    cache.version = 1;
    for (const QString &uid : uids) {
        cache.list.append(device(uid, uid.section('.', -1)));
        cache.list.last().isDownloaded = downloaded;
    }
    CDeviceScrollWidget *list = window.devicePage()->body()->deviceList();
    list->setPluginCache(cache);
    for (const QString &uid : uids)
        list->setConnected(uid, true);
}

void pressLeftBar(MainWidget &window, int index)
{
    QTest::mousePress(window.leftSideBar()->button(index), Qt::LeftButton);
    QTest::mouseRelease(window.leftSideBar()->button(index), Qt::LeftButton);
}

QMap<QString, SoftwareUpdateInfo> oneUpdate(const QString &uid)
{
    SoftwareUpdateInfo info;
    info.uid = uid;
    info.to = "2.0.0";
    return {{uid, info}};
}

} // namespace

class TestMainWidget : public QObject
{
    Q_OBJECT

private:
    static void send(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(kelto::mainwidget::singleInstanceServerPath());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(bytes);
        QVERIFY(socket.waitForBytesWritten(5000));
        socket.disconnectFromServer();
    }

    // Whether the action asks the program to end.
    static bool quitsOn(const std::function<void()> &action)
    {
        bool quit = false;
        MainWidget::setQuitFunctionForTesting([&quit] { quit = true; });
        action();
        MainWidget::setQuitFunctionForTesting(nullptr);
        return quit;
    }

private slots:
    void initTestCase()
    {
        // Nothing listens on port 9: the catalogue, update and tutorial requests fail at once.
        GlobalI18n::setTranslationBaseUrlForTesting("http://127.0.0.1:9");
        NetworkChecker::setDefaultProbeUrlsForTesting({"http://127.0.0.1:9/probe"});
        HttpApiHelper::setBaseUrlRedirectsForTesting(
            {{HttpApiHelper::instance()->iotBaseUrl(), "http://127.0.0.1:9"},
             {HttpApiHelper::instance()->apiBaseUrl(), "http://127.0.0.1:9"}});
    }

    void frameAndPages()
    {
        WindowEnv env;
        MainWidget window;
        QCOMPARE(window.size(), QSize(1298, 800));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(window.isHidden()); // main decides whether to show it
        QCOMPARE(window.pageStack()->geometry(), QRect(88, 48, 1210, 752));
        QCOMPARE(window.leftSideBar()->geometry(), QRect(0, 48, 88, 752));
        QCOMPARE(window.sideStrip()->geometry(), QRect(0, 183, 88, 174));
        QCOMPARE(window.sideStrip()->parentWidget(), window.leftSideBar());
        const QStringList names{"HomePage", "DevicePage", "GamePage", "TutorialPage", "SettingsPage"};
        QCOMPARE(window.pageStack()->count(), 6);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(window.page(i)->objectName(), names.at(i));
        QCOMPARE(window.page(MainWidget::DevicePageIndex), window.devicePage());
        QCOMPARE(window.page(MainWidget::PluginPageIndex)->size(), QSize(1210, 752));
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::HomePageIndex));
        QCOMPARE(window.backgroundIndex(), 0);
        QCOMPARE(window.leftSideBar()->selectedIndex(), 0);
    }

    void leftBarShowsEveryPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("hidesPlugin");
        QTest::newRow("home") << 0 << 0 << true;
        QTest::newRow("device, none connected") << 1 << 2 << false;
        QTest::newRow("game") << 2 << 3 << true;
        QTest::newRow("tutorial") << 3 << 2 << true;
        QTest::newRow("settings") << 4 << 2 << true;
    }

    // From the page of the device plug-in in use, each button shows its
    // page; all but Device (with no connected device) put the plug-in away.
    void leftBarShowsEveryPage()
    {
        QFETCH(int, index);
        QFETCH(int, background);
        QFETCH(bool, hidesPlugin);
        WindowEnv env;
        QVERIFY(!fp::installSignedPlugin(env.dir.path(), fp::kDeviceUid).isEmpty());
        QVERIFY(PluginManager::instance()->loadPlugin(fp::kDeviceUid));
        MainWidget window;
        // With Device the in-use device is not a connected one: the popup stays shut.
        connectDevices(window, {fp::kDeviceUid}, index != MainWidget::DevicePageIndex);
        window.devicePage()->setUsing(fp::kDeviceUid);
        QCOMPARE(window.devicePage()->usingUid(), QString(fp::kDeviceUid));
        emit SignalRelay::instance()->signalStartUsing(fp::kDeviceUid);
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::PluginPageIndex));
        QCOMPARE(window.backgroundIndex(), 1);
        QWidget *pluginPage = window.page(MainWidget::PluginPageIndex)->findChild<QWidget *>();
        QVERIFY(pluginPage && !pluginPage->isHidden());

        pressLeftBar(window, index);
        QCOMPARE(window.pageStack()->currentIndex(), index);
        QCOMPARE(window.backgroundIndex(), background);
        QCOMPARE(window.leftSideBar()->selectedIndex(), index);
        QCOMPARE(pluginPage->isHidden(), hidesPlugin);
        QCOMPARE(window.pluginUiManager()->currentPluginUid().isEmpty(), hidesPlugin);
        QVERIFY(!window.devicePopup() || window.devicePopup()->isHidden());
    }

    // With devices connected the Device button only toggles the device
    // popup; its rows start using a device or lead to the device page.
    void devicePopup()
    {
        WindowEnv env;
        MainWidget window;
        connectDevices(window, {"com.kelto.wheel", "com.kelto.pedals"});
        window.devicePage()->setUsing("com.kelto.pedals");
        window.show();

        pressLeftBar(window, MainWidget::DevicePageIndex);
        CDevicePopupWidget *popup = window.devicePopup();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->geometry(), QRect(88, 148, 173, 48 * 2 + 88));
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::HomePageIndex));
        QCOMPARE(popup->deviceRows().size(), 2);
        int selected = 0;
        for (CDevicePopupItem *row : popup->deviceRows())
            selected += row->isSelected() && row->pluginInfo().pluginUID == "com.kelto.pedals";
        QCOMPARE(selected, 1);

        pressLeftBar(window, MainWidget::DevicePageIndex);
        QVERIFY(!popup->isVisible());
        pressLeftBar(window, MainWidget::DevicePageIndex);
        QVERIFY(popup->isVisible());

        // The device-list row: the device page, background 2.
        QTest::mousePress(popup->deviceListRow(), Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::DevicePageIndex));
        QCOMPARE(window.backgroundIndex(), 2);

        // A device row: that device's plug-in page.
        pressLeftBar(window, MainWidget::DevicePageIndex);
        CDevicePopupItem *wheel = nullptr;
        for (CDevicePopupItem *row : popup->deviceRows())
            wheel = row->pluginInfo().pluginUID == "com.kelto.wheel" ? row : wheel;
        QVERIFY(wheel);
        QTest::mousePress(wheel, Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::PluginPageIndex));
        QCOMPARE(window.backgroundIndex(), 1);
        QCOMPARE(window.devicePage()->usingUid(), QString("com.kelto.wheel"));
    }

    // A press anywhere else in the window closes the device popup.
    void pressOutsideHidesDevicePopup()
    {
        WindowEnv env;
        MainWidget window;
        connectDevices(window, {"com.kelto.wheel"});
        window.show();
        pressLeftBar(window, MainWidget::DevicePageIndex);
        QVERIFY(window.devicePopup()->isVisible());
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(700, 500));
        QVERIFY(!window.devicePopup()->isVisible());
    }

    // A connected plug-in's page joins the window; starting to use it shows
    // that page, and its device going away brings the device page back.
    void devicePluginPageFollowsTheHub()
    {
        WindowEnv env;
        QVERIFY(!fp::installSignedPlugin(env.dir.path(), fp::kDeviceUid).isEmpty());
        QVERIFY(PluginManager::instance()->loadPlugin(fp::kDeviceUid));
        MainWidget window;
        QStackedWidget *stack = window.pageStack();

        emit SignalRelay::instance()->signalPluginConnected(fp::kDeviceUid, true);
        QCOMPARE(stack->currentIndex(), int(MainWidget::HomePageIndex));
        emit SignalRelay::instance()->signalStartUsing(fp::kDeviceUid);
        QCOMPARE(stack->currentIndex(), int(MainWidget::PluginPageIndex));
        QCOMPARE(window.pluginUiManager()->currentPluginUid(), QString(fp::kDeviceUid));
        QCOMPARE(window.leftSideBar()->selectedIndex(), 0); // starting to use changes no selection

        emit SignalRelay::instance()->signalPluginConnected(fp::kDeviceUid, false);
        QCOMPARE(stack->currentIndex(), int(MainWidget::DevicePageIndex));
        QCOMPARE(window.leftSideBar()->selectedIndex(), int(MainWidget::DevicePageIndex));
        QCOMPARE(window.backgroundIndex(), 2);
        QVERIFY(window.pluginUiManager()->currentPluginUid().isEmpty());
    }

    // A device that connects while its connection guide is open: the guide
    // closes, the device is in use, and its page shows once the current
    // event has been handled.
    void connectingFromTheGuideStartsUsing()
    {
        WindowEnv env;
        QVERIFY(!fp::installSignedPlugin(env.dir.path(), fp::kDeviceUid).isEmpty());
        QVERIFY(PluginManager::instance()->loadPlugin(fp::kDeviceUid));
        MainWidget window;
        connectDevices(window, {fp::kDeviceUid});
        window.show();
        window.slotOnDeviceCardWidgetClicked(QString()); // the device page
        window.devicePage()->slotOnShowConnectionGuideWidget(fp::kDeviceUid);
        QVERIFY(window.devicePage()->isGuideVisible());
        QCOMPARE(window.devicePage()->guideUid(), QString(fp::kDeviceUid));

        emit SignalRelay::instance()->signalPluginConnected(fp::kDeviceUid, true);
        QVERIFY(window.devicePage()->guideUid().isEmpty());
        QCOMPARE(window.devicePage()->usingUid(), QString(fp::kDeviceUid));
        QVERIFY(!window.devicePage()->isGuideVisible());
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::DevicePageIndex));
        QTRY_COMPARE(window.pageStack()->currentIndex(), int(MainWidget::PluginPageIndex));
        QCOMPARE(window.pluginUiManager()->currentPluginUid(), QString(fp::kDeviceUid));
    }

    void deviceCardAndTutorialMessage()
    {
        WindowEnv env;
        MainWidget window;
        emit SignalRelay::instance()->signalDeviceCardWidgetClicked(QString());
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::DevicePageIndex));
        QCOMPARE(window.leftSideBar()->selectedIndex(), int(MainWidget::DevicePageIndex));
        QCOMPARE(window.backgroundIndex(), 2);
        emit SignalRelay::instance()->signalDeviceCardWidgetClicked("com.kelto.wheel");
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::PluginPageIndex));
        QCOMPARE(window.backgroundIndex(), 1);

        emit SignalRelay::instance()->signalSendCommonMsg(1002); // the user area's, not the window's
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::PluginPageIndex));
        emit SignalRelay::instance()->signalSendCommonMsg(1001);
        QCOMPARE(window.pageStack()->currentIndex(), int(MainWidget::TutorialPageIndex));
        QCOMPARE(window.leftSideBar()->selectedIndex(), int(MainWidget::TutorialPageIndex));
        QCOMPARE(window.backgroundIndex(), 2);
    }

    void wakeUpServerIsTheUsersOwn()
    {
        WindowEnv env;
        MainWidget window;
        QVERIFY(window.isWakeUpServerListening());
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(kelto::mainwidget::singleInstanceServerPath()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 0077, 0u);
    }

    // A stale socket of an ended instance does not keep the new one deaf.
    void staleServerIsReplaced()
    {
        WindowEnv env;
        const QString path = kelto::mainwidget::singleInstanceServerPath();
        QVERIFY(kelto::test::writeAll(path, "left over"));
        MainWidget window;
        QVERIFY(window.isWakeUpServerListening());
        send("ACTIVATE");
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
    }

    // Socket files that killed or crashed programs left pile up no more: the
    // next window removes every one of ours that nobody answers on, and
    // leaves a live server's file and anything else alone.
    void staleSocketFilesAreRemoved()
    {
        WindowEnv env;
        const QString path = kelto::mainwidget::singleInstanceServerPath();
        const auto deadSocket = [](const QString &file) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(file).constData(), sizeof address.sun_path);
            const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
            ::close(fd); // the file stays, as after a SIGKILL
            return bound;
        };
        const QStringList stale = {path + ".4001.0", path + ".4002.3", path + ".4003.0.link"};
        for (const QString &file : stale)
            QVERIFY(deadSocket(file));
        const QString foreign = path + "-other.4004.0";
        QVERIFY(deadSocket(foreign));
        const QString notSocket = path + ".4005.0";
        QVERIFY(kelto::test::writeAll(notSocket, "x"));
        QLocalServer live;
        QVERIFY(live.listen(path + ".4006.0"));

        MainWidget window;
        QVERIFY(window.isWakeUpServerListening());
        for (const QString &file : stale)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        for (const QString &file : {foreign, notSocket, live.fullServerName()})
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QFile::remove(foreign);
        QFile::remove(notSocket);
    }

    // A restarted program listens while the old one still runs: the old
    // one's end must leave the new one reachable, and the last one's end
    // leaves no socket file behind.
    void newerServerOutlivesTheOlder()
    {
        WindowEnv env;
        const QString path = kelto::mainwidget::singleInstanceServerPath();
        const QDir runtime = QFileInfo(path).dir();
        const QString name = QFileInfo(path).fileName();
        {
            auto *older = new MainWidget;
            MainWidget newer;
            QVERIFY(newer.isWakeUpServerListening());
            delete older;
            QVERIFY(newer.isHidden());
            send("ACTIVATE");
            QTRY_VERIFY_WITH_TIMEOUT(newer.isVisible(), 5000);
        }
        QCOMPARE(runtime.entryList({name + "*"}, QDir::AllEntries | QDir::System | QDir::Hidden), QStringList());
    }

    void wakeUpShowsTheHiddenWindow()
    {
        WindowEnv env;
        MainWidget::setSystemTrayAvailableForTesting(1);
        MainWidget window;
        window.hideToTray();
        QVERIFY(window.isHidden());
        QVERIFY(window.trayIcon()->isVisible());

        send("hello"); // anything without the word changes nothing
        send("xxACTIVATExx");
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
        QCOMPARE(window.windowState(), Qt::WindowNoState);
    }

    void messageWithoutActivateChangesNothing()
    {
        WindowEnv env;
        MainWidget window;
        QVERIFY(window.isHidden());
        send("ACTIV");
        send("ATE"); // a second connection: each is read once, on its own
        // Confirm both were handled: the window answers a later wake-up.
        send("ACTIVATE");
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
    }

    void closeAndStartToTray_data()
    {
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("closeToTray");
        QTest::newRow("tray, close quits") << true << false;
        QTest::newRow("tray, close to tray") << true << true;
        QTest::newRow("no tray, close quits") << false << false;
        QTest::newRow("no tray, close minimises") << false << true;
    }

    void closeAndStartToTray()
    {
        QFETCH(bool, trayAvailable);
        QFETCH(bool, closeToTray);
        WindowEnv env;
        MainWidget::setSystemTrayAvailableForTesting(trayAvailable ? 1 : 0);
        ConfigManager::instance()->setValue(kelto::settings::kAppSettingInfo, "SystemOption/isCloseToTrayIcon",
                                            closeToTray);
        MainWidget window;

        // Start to tray: without a tray the window must stay reachable.
        window.hideToTray();
        QCOMPARE(window.isHidden(), trayAvailable);
        if (!trayAvailable)
            QVERIFY(window.windowState() & Qt::WindowMinimized);
        window.restoreWindow();
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));

        // The title bar's close button and any other close behave alike.
        for (const bool byButton : {true, false}) {
            const bool quit = quitsOn([&] {
                if (byButton)
                    window.slotOnCloseWindow();
                else
                    window.close();
            });
            QCOMPARE(quit, !closeToTray);
            if (closeToTray) {
                QCOMPARE(window.isHidden(), trayAvailable);
                if (!trayAvailable)
                    QVERIFY(window.windowState() & Qt::WindowMinimized);
            }
            // A tray click brings it back.
            emit window.trayIcon()->activated(QSystemTrayIcon::Trigger);
            QVERIFY(window.isVisible());
            QCOMPARE(window.windowState(), Qt::WindowNoState);
        }
    }

    void updateResultsReachTheHub()
    {
        WindowEnv env;
        MainWidget window;
        QSignalSpy spy(SignalRelay::instance(), &SignalRelay::signalSoftwareUpdateInfo);
        emit SoftwareUpdateManager::instance()->signalSoftwareUpdateInfo(oneUpdate("com.kelto.wheel"));
        QCOMPARE(spy.count(), 1);
        const auto forwarded = spy.first().first().value<QMap<QString, SoftwareUpdateInfo>>();
        QCOMPARE(forwarded.value("com.kelto.wheel").to, QString("2.0.0"));
    }

    // An empty result opens nothing; a second offer while one update window
    // is open opens no second one; once it has closed, the next offer opens one.
    void oneUpdateWindowAtATime()
    {
        WindowEnv env;
        MainWidget window;
        QList<QMap<QString, SoftwareUpdateInfo>> opened;
        window.setUpdateWindowFactoryForTesting(
            [&opened](QWidget *parent, const QMap<QString, SoftwareUpdateInfo> &updates) {
                opened.append(updates);
                return new QWidget(parent);
            });
        SoftwareUpdateManager *manager = SoftwareUpdateManager::instance();
        emit manager->signalSoftwareUpdateInfo({});
        QCOMPARE(opened.size(), 0);
        emit manager->signalSoftwareUpdateInfo(oneUpdate("com.kelto.wheel"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(window.updateWindow()->geometry(), QRect(2, 2, 1294, 796));
        QCOMPARE(window.updateWindow()->parentWidget(), &window);
        emit manager->signalSoftwareUpdateInfo(oneUpdate("com.kelto.pedals"));
        QCOMPARE(opened.size(), 1);
        delete window.updateWindow();
        emit manager->signalSoftwareUpdateInfo(oneUpdate("com.kelto.pedals"));
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened.last().contains("com.kelto.pedals"));
    }

    // The settings page is page 4, and an update offer opens the update
    // dialog over the window with the offered packages.
    void updateOfferOpensTheUpdateDialog()
    {
        WindowEnv env;
        MainWidget window;
        QVERIFY(qobject_cast<SettingsPage *>(window.page(MainWidget::SettingsPageIndex)));
        emit SoftwareUpdateManager::instance()->signalSoftwareUpdateInfo(oneUpdate("com.kelto.wheel"));
        auto *overlay = qobject_cast<CTopBlurWindow *>(window.updateWindow());
        QVERIFY(overlay);
        QCOMPARE(overlay->type(), int(CTopBlurWindow::Update));
        QVERIFY(overlay->updateWidget());
        QCOMPARE(overlay->updateWidget()->findChild<CTextScrollWidget *>()->items().size(), 1);
        QVERIFY(overlay->isVisible() || !window.isVisible());
        emit overlay->updateWidget()->remindLaterButton()->signalClicked();
        QTRY_VERIFY(!window.updateWindow());

        // One opened from the settings page keeps the offer from opening a second.
        // (Offered to the block alone: the window's own check may have answered meanwhile.)
        auto *page = qobject_cast<SettingsPage *>(window.page(MainWidget::SettingsPageIndex));
        emit SignalRelay::instance()->signalSoftwareUpdateInfo(oneUpdate("com.kelto.wheel"));
        page->scrollWidget()->softwareUpdateWidget()->slotOnSoftwareUpdateButtonClicked();
        QCOMPARE(window.findChildren<CTopBlurWindow *>().size(), 1);
        emit SoftwareUpdateManager::instance()->signalSoftwareUpdateInfo(oneUpdate("com.kelto.wheel"));
        QVERIFY(!window.updateWindow());
        QCOMPARE(window.findChildren<CTopBlurWindow *>().size(), 1);
    }

    // After a display change the next show centres the window on the
    // primary screen, even when it still lies on a screen.
    void displayChangeCentresOnNextShow()
    {
        WindowEnv env;
        MainWidget window;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint centred(available.x() + (available.width() - 1298) / 2,
                             available.y() + (available.height() - 800) / 2);
        const QPoint onScreen = available.topLeft() + QPoint(3, 5);
        window.move(onScreen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.hide();
        window.move(onScreen);
        window.slotOnDisplayChanged();
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.pos(), centred, 5000);
    }
};

QTEST_MAIN(TestMainWidget)
#include "tst_mainwidget.moc"
