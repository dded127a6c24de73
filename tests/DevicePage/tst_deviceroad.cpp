// The whole road of one device plug-in on Linux: the catalogue is shown, a
// fake USB device is plugged in, its plug-in is downloaded from the stand-in
// and verified, loaded, reports its device connected, and starting to use it
// reaches the signal hub with its uid. The plug-in stays loaded until the
// registry unloads it after the application object is gone.
#include "tests/DevicePage/DevicePageTestEnv.h"

#include "CommonWidget/CDownloadButton.h"
#include "CommonWidget/CStartConnectButton.h"
#include "DevicePage/CDeviceItem.h"
#include "DevicePage/CDeviceScrollWidget.h"
#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/CDownloadPanelButton.h"
#include "DevicePage/CDownloadWidget.h"
#include "DevicePage/CPanelWidget.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/devices/PluginManager.h"
#include "DevicePage/PluginUIManager.h"
#include "DevicePage/devices/PluginFiles.h"
#include "core/SignalRelay.h"
#include "tests/fixtures/plugins/FixturePlugins.h"
#include "platform/SignatureVerifier.h"
#include "platform/UsbDevices.h"
#include "tests/support/TestSigningKey.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace fp = kelto::test::fixtureplugins;
using kelto::test::TestSigningKey;

namespace {

QByteArray catalogue(const QString &base)
{
    const QJsonObject remark{{"groupName", "Racing"}, {"isOnline", true}, {"vidpid", QJsonArray{}}};
    const QJsonObject row{
        {"pluginuid", fp::kDeviceUid},
        {"pluginName", "Fixture Wheel"},
        {"upperPidList", QJsonArray{QJsonObject{{"upperpid", "0A01"}}}},
        {"remark", QString::fromUtf8(QJsonDocument(remark).toJson(QJsonDocument::Compact))},
        {"imgUrl", base + "/images/thumb_simracing.png"},
        {"filePath", base + "/images/original_simracing.png"},
        {"content", "A fixture"}};
    return QJsonDocument(QJsonObject{{"code", 200}, {"latestVersion", 9}, {"rows", QJsonArray{row}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray pluginList(const QString &fileUrl, const QByteArray &signature)
{
    const QJsonObject row{{"isLatest", 1},         {"filePath", fileUrl},
                          {"content", "Newest"},   {"versionNumber", "2.0.0"},
                          {"versionName", "V2.0.0"}, {"signature", QString::fromLatin1(signature)}};
    return QJsonDocument(QJsonObject{{"code", 200}, {"rows", QJsonArray{row}}}).toJson(QJsonDocument::Compact);
}

void plugUsbDevice(const QString &root, const QString &node, const QByteArray &vid, const QByteArray &pid)
{
    QDir(root).mkpath(node);
    QFile v(root + "/" + node + "/idVendor");
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write(vid + "\n");
    QFile p(root + "/" + node + "/idProduct");
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(pid + "\n");
}

} // namespace

class TestDeviceRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DeviceDetectThread::setDefaultPollIntervalMsForTesting(10); }

    void wholeRoad()
    {
        DevicePageTestEnv env;
        TestSigningKey key;
        kelto::platform::SignatureVerifier::setPublicKeyForTesting(key.publicKeyBase64());
        QTemporaryDir usb;
        kelto::platform::setUsbDeviceRootForTesting(usb.path());

        QFile built(fp::builtPluginPath(fp::kDeviceUid));
        QVERIFY(built.open(QIODevice::ReadOnly));
        const QByteArray pluginBytes = built.readAll();
        env.server.setReply("GET", "/iot/uppertype/list",
                            kelto::test::ScriptedReply::json(catalogue(env.server.baseUrl())));
        env.server.setReply("GET", "/iot/upperplugin/list",
                            kelto::test::ScriptedReply::json(
                                pluginList(env.url("/files/fixture.so"), key.signPackage(fp::kDeviceUid, "2.0.0", pluginBytes))));
        env.server.setReply("GET", "/files/fixture.so", kelto::test::ScriptedReply::bytes(pluginBytes));

        QSignalSpy relayConnected(SignalRelay::instance(), &SignalRelay::signalPluginConnected);
        QSignalSpy relayStartUsing(SignalRelay::instance(), &SignalRelay::signalStartUsing);

        QWidget window;
        window.resize(1298, 800);
        auto *page = new DevicePage(&window);
        CDeviceWidget *body = page->body();
        CDeviceScrollWidget *list = body->deviceList();
        window.show();

        // 1. The catalogue is shown and becomes the watch list.
        QTRY_COMPARE_WITH_TIMEOUT(list->tilesOf(fp::kDeviceUid).size(), 1, 5000);
        QCOMPARE(body->detectThread()->watchList().size(), 1);

        // 2. The device is plugged in: no plug-in yet, so the list marks it connected.
        plugUsbDevice(usb.path(), "1-4", "3416", "0a01");
        QTRY_VERIFY_WITH_TIMEOUT(list->tilesOf(fp::kDeviceUid).size() == 2, 5000);
        QTest::mouseClick(list->tilesOf(fp::kDeviceUid).first(), Qt::LeftButton);
        QVERIFY(!body->downloadPanelButton()->isHidden());
        QCOMPARE(body->detectThread()->watchList().size(), 1);

        // 3. The plug-in is downloaded, verified and installed.
        QTest::mousePress(body->downloadPanelButton(), Qt::LeftButton);
        auto *download = window.findChild<CDownloadWidget *>();
        QVERIFY(download);
        QTRY_COMPARE_WITH_TIMEOUT(download->panel()->state(), 4, 5000);
        download->slotOnClicked(download->downloadButton()->getState());
        QTRY_COMPARE_WITH_TIMEOUT(download->downloadButton()->getState(), 2, 10000);
        QVERIFY(QFile::exists(kelto::devicepage::pluginDllPath(fp::kDeviceUid) + ".sig"));

        // 4. Announced again, loaded and wired: its watch entry leaves the list.
        QTRY_VERIFY_WITH_TIMEOUT(PluginManager::instance()->isLoaded(fp::kDeviceUid), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(body->detectThread()->watchList().isEmpty(), 5000);
        download->slotOnClicked(2);

        // 5. The plug-in reports its device connected.
        QObject *plugin = PluginManager::instance()->pluginInstance(fp::kDeviceUid);
        QVERIFY(QMetaObject::invokeMethod(plugin, "setDeviceConnected", Q_ARG(bool, true)));
        QCOMPARE(relayConnected.size(), 1);
        QCOMPARE(relayConnected.at(0).at(0).toString(), QString(fp::kDeviceUid));
        QCOMPARE(relayConnected.at(0).at(1).toBool(), true);

        // 6. Start using it: the signal hub carries its uid, the list marks it.
        QTest::mouseClick(list->tilesOf(fp::kDeviceUid).first(), Qt::LeftButton);
        QVERIFY(!body->startButton()->isHidden());
        QTest::mouseClick(body->startButton(), Qt::LeftButton);
        QCOMPARE(relayStartUsing.size(), 1);
        QCOMPARE(relayStartUsing.at(0).at(0).toString(), QString(fp::kDeviceUid));
        QCOMPARE(page->usingUid(), QString(fp::kDeviceUid));
        QCOMPARE(page->connectedPluginInfoList().size(), 1);

        // The plug-in's page goes into the main window's containers.
        auto *pluginPage = new QWidget(&window);
        pluginPage->setFixedSize(1210, 752);
        auto *strip = new QWidget(&window);
        strip->setFixedSize(88, 174);
        PluginUIManager host(pluginPage, strip, &window);
        host.showPlugin(fp::kDeviceUid);
        QCOMPARE(host.currentPluginUid(), QString(fp::kDeviceUid));

        // Plugged out: the plug-in, not the detection thread, reports it now.
        QDir(usb.path() + "/1-4").removeRecursively();
        QVERIFY(QMetaObject::invokeMethod(plugin, "setDeviceConnected", Q_ARG(bool, false)));
        QCOMPARE(relayConnected.size(), 2);
        QVERIFY(page->usingUid().isEmpty());

        kelto::platform::setUsbDeviceRootForTesting(QString());
        kelto::platform::SignatureVerifier::setPublicKeyForTesting(QByteArray());
        // The window, the page and the plug-in's widgets go here; the library
        // is unloaded by the registry at process exit.
    }
};

QTEST_MAIN(TestDeviceRoad)
#include "tst_deviceroad.moc"
