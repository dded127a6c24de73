// The stick and throttle SDK on the fake bus: both devices' tables, the
// stick's status reply with the linked and unlinked routes of the throttle's
// motor report, and the report bytes.
#include "telemetry_plugins/orvan/sdk/OrvanSDK.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/telemetry_plugins/sdk/SdkTestKit.h"

#include <QtTest>

using namespace kelto::test;
namespace sdk = kelto::sdk;
namespace orvan = kelto::orvan;

namespace {
const FakeDeviceModel kStick = fakedevices::stick();
const FakeDeviceModel kThrottle = fakedevices::throttle();

struct Set
{
    InstalledFakeHidBus bus;
    orvan::SDK sdk;
    int stick = 0;

    ~Set() { sdk.shutdown(); }

    // Lets the worker take one frame from the stick and act on it: once the
    // input report queued behind it is taken too, the worker is done with it.
    bool reply(const char *hexBytes, std::size_t length = 55)
    {
        bus.pushInput(stick, kStick.primary, report(hexBytes, length));
        bus.pushInput(stick, kStick.primary, report("01", 8));
        return QTest::qWaitFor([&] { return bus.pendingInput(stick, kStick.primary) == 0; });
    }
    // A stick whose status reply reports the attached throttle (any other
    // device is plugged before).
    bool linkThrottle()
    {
        stick = bus.plug(kStick);
        sdk.initialize();
        return QTest::qWaitFor([&] { return sdk.stickConnectType() == orvan::StickNormal; })
               && reply("24 FF FA 00 00 01 12 34") && sdk.stickConnectType() == orvan::ThrottleLinked;
    }
    // Waits until the worker has passed over every handle at least once more.
    bool fullPass() { return reply("01") && reply("01"); }
    QStringList written(int device, int collection) const { return hexList(bus.writes(device, collection)); }
};

const QString kJoystick200 = hex(report("24 FF 28 C8", 55));
const QString kRelayed80 = hex(report("25 FF 37 80", 55));
const QString kOwnThrottle80 = hex(report("24 FF 37 80", 55));
} // namespace

class TestOrvanSdk : public QObject
{
    Q_OBJECT

private slots:
    void joystickReport();
    void statusReply_data();
    void statusReply();
    void linkedThrottleIsReadThroughTheStick();
    void replyWithoutThrottleKeepsTheLink();
    void unplugLinkedStick();
    void throttleOnItsOwnCable();
    void deviceTables_data();
    void deviceTables();
    void firstOfTwoSticks();
};

void TestOrvanSdk::joystickReport()
{
    Set set;
    set.stick = set.bus.plug(kStick);
    set.sdk.initialize();
    QTRY_COMPARE(set.sdk.stickConnectType(), int(orvan::StickNormal));
    QCOMPARE(set.sdk.setJoystickMotorInfo({200}), sdk::Ok);
    QTRY_COMPARE(set.written(set.stick, kStick.primary), QStringList{kJoystick200});
    QVERIFY(set.bus.writes(set.stick, kStick.secondary).empty());
}

void TestOrvanSdk::statusReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("stickType");
    QTest::addColumn<int>("throttleResult");
    QTest::addColumn<QStringList>("onStick");
    QTest::newRow("attached throttle") << QByteArray("24 FF FA 00 00 01 12 34") << 55 << int(orvan::ThrottleLinked)
                                       << int(sdk::Ok) << QStringList{kRelayed80};
    QTest::newRow("attached throttle in boot loader") << QByteArray("24 FF FA 00 00 01 FF FF") << 64
                                                      << int(orvan::ThrottleLinkedBoot)
                                                      << int(sdk::DeviceNotConnected) << QStringList();
    QTest::newRow("reply too short") << QByteArray("24 FF FA 00 00 01 12 34") << 54 << int(orvan::StickNormal)
                                     << int(sdk::DeviceNotConnected) << QStringList();
    QTest::newRow("other reply") << QByteArray("24 FF FB 00 00 01 12 34") << 55 << int(orvan::StickNormal)
                                 << int(sdk::DeviceNotConnected) << QStringList();
    QTest::newRow("relayed throttle reply") << QByteArray("25 FF FA 00 00 01 12 34") << 55 << int(orvan::StickNormal)
                                            << int(sdk::DeviceNotConnected) << QStringList();
}

// No throttle is on its own cable here: a report that does not go through
// the stick has nowhere to go.
void TestOrvanSdk::statusReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, length);
    QFETCH(int, stickType);
    QFETCH(int, throttleResult);
    QFETCH(QStringList, onStick);
    Set set;
    set.stick = set.bus.plug(kStick);
    set.sdk.initialize();
    QTRY_COMPARE(set.sdk.stickConnectType(), int(orvan::StickNormal));
    QVERIFY(set.reply(reply.constData(), std::size_t(length)));
    QCOMPARE(set.sdk.stickConnectType(), stickType);
    QCOMPARE(int(set.sdk.setThrottleMotorInfo({0x80})), throttleResult);
    QTRY_COMPARE(set.written(set.stick, kStick.primary), onStick);
}

void TestOrvanSdk::linkedThrottleIsReadThroughTheStick()
{
    Set set;
    set.stick = set.bus.plug(kStick);
    set.sdk.initialize();
    QTRY_COMPARE(set.sdk.stickConnectType(), int(orvan::StickNormal));
    set.bus.pushInput(set.stick, kStick.secondary, report("01 02 03", 12));
    QVERIFY(set.fullPass());
    QCOMPARE(set.bus.pendingInput(set.stick, kStick.secondary), 1); // unlinked: interface 3 is left alone

    QVERIFY(set.reply("24 FF FA 00 00 01 12 34"));
    QTRY_COMPARE(set.bus.pendingInput(set.stick, kStick.secondary), 0);

    QVERIFY(set.reply("24 FF FA 00 00 01 FF FF"));
    QCOMPARE(set.sdk.stickConnectType(), int(orvan::ThrottleLinkedBoot));
    set.bus.pushInput(set.stick, kStick.secondary, report("01 02 03", 12));
    QVERIFY(set.fullPass());
    QCOMPARE(set.bus.pendingInput(set.stick, kStick.secondary), 1);
}

// One status reply that does not report the throttle (a stray or partial
// one) must not cut the linked throttle off: its motor report keeps going
// through the stick and its input on interface 3 keeps being drained.
void TestOrvanSdk::replyWithoutThrottleKeepsTheLink()
{
    Set set;
    const int throttle = set.bus.plug(kThrottle);
    QVERIFY(set.linkThrottle());
    QTRY_COMPARE(set.sdk.throttleConnectType(), sdk::Normal);

    QVERIFY(set.reply("24 FF FA 00 00 00 00 00"));
    QCOMPARE(set.sdk.stickConnectType(), int(orvan::ThrottleLinked));
    QCOMPARE(set.sdk.setThrottleMotorInfo({0x80}), sdk::Ok);
    QTRY_COMPARE(set.written(set.stick, kStick.primary), QStringList{kRelayed80});
    QVERIFY(set.bus.writes(throttle, kThrottle.primary).empty());
    set.bus.pushInput(set.stick, kStick.secondary, report("01 02 03", 12));
    QTRY_COMPARE(set.bus.pendingInput(set.stick, kStick.secondary), 0);
}

void TestOrvanSdk::unplugLinkedStick()
{
    Set set;
    const int throttle = set.bus.plug(kThrottle);
    QVERIFY(set.linkThrottle());
    QTRY_COMPARE(set.sdk.throttleConnectType(), sdk::Normal);
    QCOMPARE(set.sdk.setThrottleMotorInfo({0x80}), sdk::Ok);
    QTRY_COMPARE(set.written(set.stick, kStick.primary), QStringList{kRelayed80});

    set.bus.unplug(set.stick);
    QTRY_COMPARE(set.sdk.stickConnectType(), int(orvan::StickDisconnected));
    QCOMPARE(set.sdk.setJoystickMotorInfo({1}), sdk::DeviceNotConnected);
    // The throttle's own connection was idle while linked; it is back in use
    // (after a new search if the stick's throttle interface failed first).
    QTRY_COMPARE(set.sdk.throttleConnectType(), sdk::Normal);
    QCOMPARE(set.sdk.setThrottleMotorInfo({0x80}), sdk::Ok);
    QTRY_COMPARE(set.written(throttle, kThrottle.primary), QStringList{kOwnThrottle80});
}

void TestOrvanSdk::throttleOnItsOwnCable()
{
    Set set;
    const int throttle = set.bus.plug(kThrottle);
    set.sdk.initialize();
    QTRY_COMPARE(set.sdk.throttleConnectType(), sdk::Normal);
    QCOMPARE(set.sdk.stickConnectType(), int(orvan::StickDisconnected));
    QCOMPARE(set.sdk.setJoystickMotorInfo({1}), sdk::DeviceNotConnected);
    QCOMPARE(set.sdk.setThrottleMotorInfo({0x80}), sdk::Ok);
    QTRY_COMPARE(set.written(throttle, kThrottle.primary), QStringList{kOwnThrottle80});

    set.bus.unplug(throttle);
    QTRY_COMPARE(set.sdk.throttleConnectType(), sdk::Disconnected);
    QCOMPARE(set.sdk.setThrottleMotorInfo({0x80}), sdk::DeviceNotConnected);
    const int again = set.bus.plug(kThrottle);
    QTRY_COMPARE(set.sdk.throttleConnectType(), sdk::Normal);
    QCOMPARE(set.sdk.setThrottleMotorInfo({0x80}), sdk::Ok);
    QTRY_COMPARE(set.written(again, kThrottle.primary), QStringList{kOwnThrottle80});
}

void TestOrvanSdk::deviceTables_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("stickType");
    QTest::addColumn<int>("throttleType");
    QTest::newRow("stick") << "stick" << int(orvan::StickNormal) << 0;
    QTest::newRow("stick boot") << "stickBoot" << int(orvan::StickBoot) << 0;
    QTest::newRow("throttle") << "throttle" << 0 << int(sdk::Normal);
    QTest::newRow("throttle boot") << "throttleBoot" << 0 << int(sdk::Boot);
}

// Only the table's collections open (the stick's interfaces 0 and 3); a
// device in its boot loader is open but takes no reports.
void TestOrvanSdk::deviceTables()
{
    QFETCH(QString, model);
    QFETCH(int, stickType);
    QFETCH(int, throttleType);
    FakeDeviceModel shape;
    QVERIFY(fakedevices::byName(model.toStdString(), &shape));
    Set set;
    const int device = set.bus.plug(shape);
    set.sdk.initialize();
    QTRY_COMPARE(set.sdk.stickConnectType(), stickType);
    QTRY_COMPARE(int(set.sdk.throttleConnectType()), throttleType);
    const bool writable = stickType == orvan::StickNormal || throttleType == sdk::Normal;
    QCOMPARE(set.sdk.setJoystickMotorInfo({1}) == sdk::Ok, stickType == orvan::StickNormal);
    QCOMPARE(set.sdk.setThrottleMotorInfo({1}) == sdk::Ok, throttleType == sdk::Normal);
    for (int c = 0; c < int(shape.collections.size()); ++c) {
        QCOMPARE(set.bus.openCount(device, c), (c == shape.primary || c == shape.secondary) ? 1 : 0);
        if (!writable)
            QVERIFY(set.bus.writes(device, c).empty());
    }
}

void TestOrvanSdk::firstOfTwoSticks()
{
    Set set;
    set.stick = set.bus.plug(kStick);
    const int second = set.bus.plug(kStick);
    set.sdk.initialize();
    QTRY_COMPARE(set.sdk.stickConnectType(), int(orvan::StickNormal));
    QCOMPARE(set.bus.openCount(set.stick, kStick.primary), 1);
    QCOMPARE(set.bus.openCount(set.stick, kStick.secondary), 1);
    for (int c = 0; c < int(kStick.collections.size()); ++c)
        QCOMPARE(set.bus.openCount(second, c), 0);
}

QTEST_GUILESS_MAIN(TestOrvanSdk)
#include "tst_orvansdk.moc"
