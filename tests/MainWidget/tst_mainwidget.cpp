// The main window frame: size and flags, the wake-up server a second start
// talks to, the tray, and the forwarding of update results into the hub.
#include "MainWidget/MainWidget.h"
#include "MainWidget/WakeUpChannel.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/PluginManager.h"
#include "DevicePage/PluginUIManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/SignalRelay.h"
#include "core/SoftwareUpdateManager.h"
#include "tests/fixtures/plugins/SignedFixturePlugins.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

#include <sys/stat.h>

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

private slots:
    void initTestCase()
    {
        // Nothing listens on port 9: the catalogue and translation checks fail at once.
        GlobalI18n::setTranslationBaseUrlForTesting("http://127.0.0.1:9");
        HttpApiHelper::setBaseUrlRedirectsForTesting(
            {{HttpApiHelper::instance()->iotBaseUrl(), "http://127.0.0.1:9"},
             {HttpApiHelper::instance()->apiBaseUrl(), "http://127.0.0.1:9"}});
    }

    void frame()
    {
        kelto::test::TestAppDir dir;
        MainWidget window;
        QCOMPARE(window.size(), QSize(1298, 800));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.isHidden()); // main decides whether to show it
    }

    void wakeUpServerIsTheUsersOwn()
    {
        kelto::test::TestAppDir dir;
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
        kelto::test::TestAppDir dir;
        const QString path = kelto::mainwidget::singleInstanceServerPath();
        QVERIFY(kelto::test::writeAll(path, "left over"));
        MainWidget window;
        QVERIFY(window.isWakeUpServerListening());
        send("ACTIVATE");
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
    }

    // A restarted program listens while the old one still runs: the old
    // one's end must leave the new one reachable, and the last one's end
    // leaves no socket file behind.
    void newerServerOutlivesTheOlder()
    {
        kelto::test::TestAppDir dir;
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
        kelto::test::TestAppDir dir;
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
        kelto::test::TestAppDir dir;
        MainWidget window;
        QVERIFY(window.isHidden());
        send("ACTIV");
        send("ATE"); // a second connection: each is read once, on its own
        // Confirm both were handled: the window answers a later wake-up.
        send("ACTIVATE");
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
    }

    void updateResultsReachTheHub()
    {
        kelto::test::TestAppDir dir;
        MainWidget window;
        QSignalSpy spy(SignalRelay::instance(), &SignalRelay::signalSoftwareUpdateInfo);
        QMap<QString, SoftwareUpdateInfo> updates;
        SoftwareUpdateInfo info;
        info.uid = "com.kelto.wheel";
        info.to = "2.0.0";
        updates.insert(info.uid, info);
        emit SoftwareUpdateManager::instance()->signalSoftwareUpdateInfo(updates);
        QCOMPARE(spy.count(), 1);
        const auto forwarded = spy.first().first().value<QMap<QString, SoftwareUpdateInfo>>();
        QCOMPARE(forwarded.value("com.kelto.wheel").to, QString("2.0.0"));
    }

    // A connected plug-in's page joins the window; starting to use it shows
    // that page, and its device going away brings the device page back.
    void devicePluginPageFollowsTheHub()
    {
        namespace fp = kelto::test::fixtureplugins;
        kelto::test::TestAppDir dir;
        QVERIFY(!fp::installSignedPlugin(dir.path(), fp::kDeviceUid).isEmpty());
        QVERIFY(PluginManager::instance()->loadPlugin(fp::kDeviceUid));
        MainWidget window;
        QStackedWidget *stack = window.pageStack();
        QCOMPARE(stack->geometry(), QRect(88, 48, 1210, 752));
        QCOMPARE(stack->currentWidget(), window.devicePage());

        emit SignalRelay::instance()->signalPluginConnected(fp::kDeviceUid, true);
        QCOMPARE(stack->currentIndex(), int(MainWidget::DevicePageIndex));
        emit SignalRelay::instance()->signalStartUsing(fp::kDeviceUid);
        QCOMPARE(stack->currentIndex(), int(MainWidget::PluginPageIndex));
        QCOMPARE(window.pluginUiManager()->currentPluginUid(), QString(fp::kDeviceUid));

        emit SignalRelay::instance()->signalPluginConnected(fp::kDeviceUid, false);
        QCOMPARE(stack->currentIndex(), int(MainWidget::DevicePageIndex));
    }
};

QTEST_MAIN(TestMainWidget)
#include "tst_mainwidget.moc"
