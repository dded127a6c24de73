// The yoke SDK on the fake bus, and with it the SDK frame it runs on:
// connect, disconnect and reconnect (found on the device event), the device
// table, the send rule with failed and hung writes told to the next send,
// the counted HID layer and the report bytes.
#include "telemetry_plugins/sdk/SdkFrame.h"
#include "telemetry_plugins/strovel/sdk/StrovelSDK.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/telemetry_plugins/sdk/SdkTestKit.h"

#include <QtTest>

#include <numeric>

using namespace kelto::test;
using kelto::platform::hid::OpenError;
namespace sdk = kelto::sdk;
using kelto::strovel::SDK;

namespace {
// A yoke on the bus and an SDK that looks for it.
struct YokeOnBus
{
    InstalledFakeHidBus bus;
    const FakeDeviceModel model = fakedevices::yoke();
    const int unit = bus.plug(model);
    SDK sdk;

    ~YokeOnBus()
    {
        bus.holdWrites(unit, model.primary, false); // a held write would keep shutdown waiting
        sdk.shutdown();
    }
    bool connect()
    {
        return sdk.initialize() == kelto::sdk::Ok
               && QTest::qWaitFor([&] { return sdk.getConnectType() == kelto::sdk::Normal; });
    }
};
} // namespace

class TestStrovelSdk : public QObject
{
    Q_OBJECT

private slots:
    void errorTexts_data();
    void errorTexts();
    void initializeAndShutdownAreIdempotent();
    void hidLayerIsCountedAcrossSdks();
    void hidInitFailure();
    void unplugAndReplugUnderNewPath();
    void pluggedLaterIsFoundOnTheDeviceEvent();
    void unplugDuringAHungWrite();
    void failedWriteKeepsTheConnection();
    void deviceTable_data();
    void deviceTable();
    void firstOfTwoIdenticalUnits();
    void permissionDeniedIsLoggedOncePerPath();
    void motorReport();
    void screenReports();
    void screenStopsAfterFailedFirstReport();
};

void TestStrovelSdk::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "OK.";
    QTest::newRow("1") << 1 << "Failed to initialize HIDAPI.";
    QTest::newRow("2") << 2 << "HID device not found.";
    QTest::newRow("3") << 3 << "HID device interface num error.";
    QTest::newRow("4") << 4 << "Failed to open HID device.";
    QTest::newRow("5") << 5 << "Failed to read HID device.";
    QTest::newRow("6") << 6 << "Failed to write HID device.";
    QTest::newRow("7") << 7 << "SDK not init.";
    QTest::newRow("8") << 8 << "Device not connected.";
    QTest::newRow("9") << 9 << "SendCommandAndWaitForResponse timeout.";
    QTest::newRow("10") << 10 << "Func param input invalid.";
    QTest::newRow("11") << 11 << "Feature not public, if needed, please contact developers";
    QTest::newRow("12") << 12 << "Unknown error.";
    QTest::newRow("-1") << -1 << "Unknown error.";
}

void TestStrovelSdk::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QString::fromUtf8(sdk::errorText(code)), text);
}

void TestStrovelSdk::initializeAndShutdownAreIdempotent()
{
    InstalledFakeHidBus bus;
    SDK sdk;
    sdk.shutdown(); // never initialised: nothing happens
    QCOMPARE(bus.exitCount(), 0);
    QCOMPARE(sdk.initialize(), sdk::Ok);
    QCOMPARE(sdk.initialize(), sdk::Ok);
    QCOMPARE(bus.initCount(), 1);
    const int yoke = bus.plug(fakedevices::yoke());
    QTRY_COMPARE(sdk.getConnectType(), sdk::Normal);
    sdk.shutdown();
    QCOMPARE(bus.exitCount(), 1);
    QCOMPARE(sdk.setMotorInfo(1, 1), sdk::DeviceNotConnected); // handle closed by shutdown

    // Started again, the unit is found again without any call.
    QCOMPARE(sdk.initialize(), sdk::Ok);
    QTRY_COMPARE(bus.openCount(yoke, fakedevices::yoke().primary), 2);
    QTRY_COMPARE(sdk.getConnectType(), sdk::Normal);
    QCOMPARE(sdk.setMotorInfo(1, 1), sdk::Ok);
    sdk.shutdown();
}

void TestStrovelSdk::hidLayerIsCountedAcrossSdks()
{
    InstalledFakeHidBus bus;
    SDK first;
    SDK second;
    QCOMPARE(first.initialize(), sdk::Ok);
    QCOMPARE(second.initialize(), sdk::Ok);
    first.shutdown();
    QCOMPARE(bus.exitCount(), 0); // the other SDK still uses the HID layer
    second.shutdown();
    QCOMPARE(bus.initCount(), 1);
    QCOMPARE(bus.exitCount(), 1);
}

void TestStrovelSdk::hidInitFailure()
{
    InstalledFakeHidBus bus;
    bus.setInitFails(true);
    bus.plug(fakedevices::yoke());
    SDK sdk;
    QCOMPARE(sdk.initialize(), sdk::HidInitFailed);
    QCOMPARE(sdk.setMotorInfo(1, 1), sdk::DeviceNotConnected);
    sdk.shutdown();
    QCOMPARE(bus.exitCount(), 0);
}

void TestStrovelSdk::unplugAndReplugUnderNewPath()
{
    YokeOnBus y;
    QVERIFY(y.connect());
    QCOMPARE(y.sdk.setMotorInfo(5, 5), sdk::Ok);
    QTRY_COMPARE(y.bus.writes(y.unit, y.model.primary).size(), std::size_t(1));

    y.bus.unplug(y.unit);
    QTRY_COMPARE(y.sdk.getConnectType(), sdk::Disconnected);
    QCOMPARE(y.sdk.setMotorInfo(6, 6), sdk::DeviceNotConnected);

    const int again = y.bus.plug(y.model);
    QVERIFY(y.bus.path(again, y.model.primary) != y.bus.path(y.unit, y.model.primary));
    QTRY_COMPARE(y.sdk.getConnectType(), sdk::Normal);
    QCOMPARE(y.sdk.setMotorInfo(7, 7), sdk::Ok);
    QCOMPARE(y.bus.openCount(y.unit, y.model.primary), 1);
    QCOMPARE(y.bus.writes(y.unit, y.model.primary).size(), std::size_t(1));
    QTRY_COMPARE(hexList(y.bus.writes(again, y.model.primary)), QStringList{hex(report("67 E4 0C 07 07", 55))});
}

// Well inside the safety search's period: only the device event can have
// started the search that finds it.
void TestStrovelSdk::pluggedLaterIsFoundOnTheDeviceEvent()
{
    InstalledFakeHidBus bus;
    SDK sdk;
    QCOMPARE(sdk.initialize(), sdk::Ok);
    const int probe = bus.plug(fakedevices::yokeBoot()); // shows that the start-up search has run
    QTRY_COMPARE(sdk.getConnectType(), sdk::Boot);
    bus.unplug(probe);
    QTRY_COMPARE(sdk.getConnectType(), sdk::Disconnected);

    const int unit = bus.plug(fakedevices::yoke());
    QTRY_COMPARE_WITH_TIMEOUT(sdk.getConnectType(), sdk::Normal, 1000);
    QCOMPARE(bus.openCount(unit, fakedevices::yoke().primary), 1);
    sdk.shutdown();
}

void TestStrovelSdk::unplugDuringAHungWrite()
{
    YokeOnBus y;
    QVERIFY(y.connect());

    // The unit stops taking reports: the send returns at once, and within a
    // few bounds the sends tell the hung write as failed.
    y.bus.holdWrites(y.unit, y.model.primary, true);
    QCOMPARE(y.sdk.setMotorInfo(1, 1), sdk::Ok);
    QTRY_COMPARE(y.bus.blockedWrites(y.unit, y.model.primary), 1);
    QVERIFY2(sendsUntil([&] { return y.sdk.setMotorInfo(2, 2); }, sdk::WriteFailed,
                        int(10 * sdk::kWriteBound.count())),
             "a hung write was never told as failed");

    y.bus.unplug(y.unit);
    QTRY_COMPARE(y.sdk.getConnectType(), sdk::Disconnected);
    QTRY_COMPARE(y.bus.blockedWrites(y.unit, y.model.primary), 0);
    const int again = y.bus.plug(y.model);
    QTRY_COMPARE(y.sdk.getConnectType(), sdk::Normal);
    QCOMPARE(y.sdk.setMotorInfo(3, 3), sdk::Ok);
    QTRY_COMPARE(y.bus.writes(again, y.model.primary).size(), std::size_t(1));
    QVERIFY(y.bus.writes(y.unit, y.model.primary).empty());
}

void TestStrovelSdk::failedWriteKeepsTheConnection()
{
    YokeOnBus y;
    QVERIFY(y.connect());
    y.bus.setWriteFails(y.unit, y.model.primary, true);
    QCOMPARE(y.sdk.setMotorInfo(1, 1), sdk::Ok);
    QVERIFY(sendsUntil([&] { return y.sdk.setMotorInfo(1, 1); }, sdk::WriteFailed)); // told to a later send
    QCOMPARE(y.sdk.getConnectType(), sdk::Normal);
    y.bus.setWriteFails(y.unit, y.model.primary, false);
    QTRY_COMPARE(y.sdk.setMotorInfo(1, 1), sdk::Ok);
    QTRY_VERIFY(!y.bus.writes(y.unit, y.model.primary).empty());
    QCOMPARE(y.bus.openCount(y.unit, y.model.primary), 1);
}

void TestStrovelSdk::deviceTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("connectType");
    QTest::addColumn<int>("sendResult");
    QTest::newRow("normal") << "yoke" << int(sdk::Normal) << int(sdk::Ok);
    QTest::newRow("boot") << "yokeBoot" << int(sdk::Boot) << int(sdk::DeviceNotConnected);
}

// The SDK opens exactly the table's collection; the unit's other collections
// (listed first on the bus) stay closed. A unit in its boot loader is open
// but takes no reports.
void TestStrovelSdk::deviceTable()
{
    QFETCH(QString, model);
    QFETCH(int, connectType);
    QFETCH(int, sendResult);
    FakeDeviceModel shape;
    QVERIFY(fakedevices::byName(model.toStdString(), &shape));
    InstalledFakeHidBus bus;
    const int unit = bus.plug(shape);
    SDK sdk;
    sdk.initialize();
    QTRY_COMPARE(int(sdk.getConnectType()), connectType);
    QCOMPARE(int(sdk.setMotorInfo(1, 2)), sendResult);
    QCOMPARE(int(sdk.setScreenDataInfo({})), sendResult);
    for (int c = 0; c < int(shape.collections.size()); ++c) {
        QCOMPARE(bus.openCount(unit, c), c == shape.primary ? 1 : 0);
        if (sendResult != sdk::Ok)
            QVERIFY(bus.writes(unit, c).empty());
    }
    sdk.shutdown();
}

void TestStrovelSdk::firstOfTwoIdenticalUnits()
{
    InstalledFakeHidBus bus;
    const auto model = fakedevices::yoke();
    const int first = bus.plug(model);
    const int second = bus.plug(model);
    SDK sdk;
    sdk.initialize();
    QTRY_COMPARE(sdk.getConnectType(), sdk::Normal);
    QCOMPARE(sdk.setMotorInfo(1, 1), sdk::Ok);
    QTRY_COMPARE(bus.writes(first, model.primary).size(), std::size_t(1));
    QCOMPARE(bus.openCount(second, model.primary), 0);

    // The first does not open: the next qualifying entry is taken.
    sdk.shutdown();
    bus.setOpenError(first, model.primary, OpenError::Failed);
    sdk.initialize();
    QTRY_COMPARE(bus.openCount(second, model.primary), 1);
    QTRY_COMPARE(sdk.getConnectType(), sdk::Normal);
    QCOMPARE(sdk.setMotorInfo(2, 2), sdk::Ok);
    QTRY_COMPARE(bus.writes(second, model.primary).size(), std::size_t(1));
    sdk.shutdown();
}

namespace {
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

void TestStrovelSdk::permissionDeniedIsLoggedOncePerPath()
{
    InstalledFakeHidBus bus;
    const auto model = fakedevices::yoke();
    const int unit = bus.plug(model);
    bus.setOpenError(unit, model.primary, OpenError::PermissionDenied);
    const QString path = QString::fromStdString(bus.path(unit, model.primary));
    SDK sdk;
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    sdk.initialize();
    // The search keeps going (each device event starts one): once the rule
    // is in place the unit opens.
    QTRY_VERIFY((bus.announceChange(), bus.openAttempts(unit, model.primary) >= 3)); // several passes meet the denial
    bus.setOpenError(unit, model.primary, OpenError::None);
    bus.announceChange(); // the rule's change event
    QTRY_COMPARE(sdk.getConnectType(), sdk::Normal);
    sdk.shutdown();
    qInstallMessageHandler(previous);
    QCOMPARE(g_warnings.filter(path).size(), 1);
    QCOMPARE(g_warnings.size(), 1);
}

void TestStrovelSdk::motorReport()
{
    YokeOnBus y;
    QVERIFY(y.connect());
    QCOMPARE(y.sdk.setMotorInfo(255, 0), sdk::Ok);
    QTRY_COMPARE(hexList(y.bus.writes(y.unit, y.model.primary)), QStringList{hex(report("67 E4 0C FF 00", 55))});
}

void TestStrovelSdk::screenReports()
{
    YokeOnBus y;
    QVERIFY(y.connect());
    kelto::strovel::ScreenRecordBytes record;
    std::iota(record.begin(), record.end(), uint8_t(1)); // bytes 1..80
    QCOMPARE(y.sdk.setScreenDataInfo(record), sdk::Ok);

    Bytes part0 = report("67 E4 17 02 00", 55);
    Bytes part1 = report("67 E4 17 02 01", 55);
    for (int i = 0; i < 50; ++i)
        part0[5 + i] = uint8_t(1 + i);
    for (int i = 0; i < 30; ++i)
        part1[5 + i] = uint8_t(51 + i); // bytes 35..54 stay zero
    QTRY_COMPARE(hexList(y.bus.writes(y.unit, y.model.primary)), (QStringList{hex(part0), hex(part1)}));
}

void TestStrovelSdk::screenStopsAfterFailedFirstReport()
{
    YokeOnBus y;
    QVERIFY(y.connect());
    y.bus.failNextWrites(y.unit, y.model.primary, 1); // a second report would be taken
    QCOMPARE(y.sdk.setScreenDataInfo({}), sdk::Ok);
    QVERIFY(sendsUntil([&] { return y.sdk.setMotorInfo(9, 9); }, sdk::WriteFailed)); // told to the next send
    // The motor level goes out; no part of the failed record does.
    const QString motor = hex(report("67 E4 0C 09 09", 55));
    QTRY_VERIFY(hexList(y.bus.writes(y.unit, y.model.primary)).contains(motor));
    QCOMPARE(hexList(y.bus.writes(y.unit, y.model.primary)).filter(QStringLiteral("67 e4 17")), QStringList());
}

QTEST_GUILESS_MAIN(TestStrovelSdk)
#include "tst_strovelsdk.moc"
