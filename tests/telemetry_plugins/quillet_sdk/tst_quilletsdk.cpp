// The trim-wheel SDK on the fake bus: which collection it opens, what its
// sends write and when they are refused, and what reaches the report callback.

#include "tests/telemetry_plugins/quillet_sdk/QuilletTestKit.h"

#include "telemetry_plugins/quillet/sdk/QuilletProtocol.h"
#include "tests/fixtures/hid/FakeTrimWheel.h"
#include "tests/telemetry_plugins/sdk/SdkTestKit.h"

#include <QtTest>

using namespace kelto::quillet;
using namespace kelto::test;

// Every test runs against its own fake bus, wheel and SDK, built in init() and torn down in
// cleanup(). Most go through startWith(), which plugs the wheel, starts the SDK and waits until
// the connection shows. From there a test either sends through the SDK and reads the bus's record
// of writes, or pushes input frames into the bus and looks at what the callback got. The SDK works
// on a thread of its own, so effects that arrive later are polled with the QTRY macros, while
// refusals are checked at once.
Q_DECLARE_METATYPE(kelto::sdk::ConnectType)

namespace {

// Filled from the SDK's thread while the test reads it on its own, so each access takes the mutex.
// reports() returns a copy, which the test can index without holding the lock.
class ReportRecorder
{
public:
    void record(const ReportWrapper &report)
    {
        QMutexLocker lock(&m_mutex);
        m_reports.push_back(report);
    }
    std::vector<ReportWrapper> reports() const
    {
        QMutexLocker lock(&m_mutex);
        return m_reports;
    }
    std::size_t count() const
    {
        QMutexLocker lock(&m_mutex);
        return m_reports.size();
    }

private:
    mutable QMutex m_mutex;
    std::vector<ReportWrapper> m_reports;
};

// The input report that tells a test every frame before it has been read.
const Bytes kSentinel{0x01, 0x00, 0xFF, 0xFF};

} // namespace

class TestQuilletSdk : public QObject
{
    Q_OBJECT

private:
    InstalledFakeHidBus *m_bus = nullptr;
    FakeTrimWheel *m_wheel = nullptr;
    SDK *m_sdk = nullptr;

    // An Ok from initialize() does not mean that the wheel has been found, so the connect type is
    // polled until it shows the expected mode. A wheel in its boot loader also counts as a
    // successful start.
    void startWith(bool bootLoader)
    {
        bootLoader ? m_wheel->plugBootLoader() : m_wheel->plugApplication();
        QCOMPARE(m_sdk->initialize(), ErrorCode::Ok);
        QTRY_COMPARE(m_sdk->getConnectType(), bootLoader ? ConnectType::Boot : ConnectType::Normal);
    }
    std::vector<Bytes> written() const { return m_bus->writes(m_wheel->device(), m_wheel->openedCollection()); }

private slots:
    void init()
    {
        m_bus = new InstalledFakeHidBus;
        m_wheel = new FakeTrimWheel(*m_bus);
        m_sdk = new SDK;
    }
    void cleanup()
    {
        // Reverse order of init(): the SDK goes before the wheel and the bus it has been working
        // on.
        delete m_sdk;
        delete m_wheel;
        delete m_bus;
    }

    void opensOnlyTheWheelsCollection_data()
    {
        QTest::addColumn<bool>("bootLoader");
        QTest::newRow("application") << false;
        QTest::newRow("boot loader") << true;
    }
    void opensOnlyTheWheelsCollection()
    {
        QFETCH(bool, bootLoader);
        startWith(bootLoader);
        const FakeDeviceModel model = bootLoader ? fakedevices::trimWheelBoot() : fakedevices::trimWheel();
        // The exact count matters: 1 for the primary collection also rules out a second open, and
        // 0 shows that the others were left alone.
        for (int c = 0; c < int(model.collections.size()); ++c)
            QCOMPARE(m_bus->openCount(m_wheel->device(), c), c == model.primary ? 1 : 0);
    }

    void sendsWriteOneReportEach()
    {
        startWith(false);
        QCOMPARE(m_sdk->setTelemetryInfo({0x2710, 1}), ErrorCode::Ok);
        QCOMPARE(m_sdk->setDataValueInfo({0x01, 0x02, 0x1234, 0x05}), ErrorCode::Ok);
        QCOMPARE(m_sdk->setStoreDefaultInfo({0x03}), ErrorCode::Ok);
        QCOMPARE(m_sdk->triggerAllStatusReport(), ErrorCode::Ok);
        // The expected reports come from the protocol functions, so this checks which report each
        // send writes and in what order, not the bytes themselves. Comparing the whole list also
        // catches an extra write.
        const std::vector<Bytes> expected{protocol::telemetryReport({0x2710, 1}),
                                          protocol::dataValueReport({0x01, 0x02, 0x1234, 0x05}),
                                          protocol::storeDefaultReport({0x03}), protocol::allStatusRequest()};
        QTRY_COMPARE(written(), expected);

        m_bus->setWriteFails(m_wheel->device(), m_wheel->openedCollection(), true);
        // The send returns before its write has failed, so it still reports Ok; the failure comes
        // out as the result of a later send.
        QCOMPARE(m_sdk->setTelemetryInfo({1, 0}), ErrorCode::Ok);
        QVERIFY(sendsUntil([&] { return m_sdk->setTelemetryInfo({1, 0}); }, ErrorCode::WriteFailed)); // told later
        // A failed write alone does not count as losing the wheel.
        QCOMPARE(m_sdk->getConnectType(), ConnectType::Normal);
    }

    void sendsAreRefusedWithoutTheApplication()
    {
        startWith(true);
        // In the boot loader the wheel is connected, yet sends get the same error as with no wheel
        // at all, and nothing is written to the open collection.
        QCOMPARE(m_sdk->setTelemetryInfo({1, 0}), ErrorCode::DeviceNotConnected);
        QCOMPARE(m_sdk->triggerAllStatusReport(), ErrorCode::DeviceNotConnected);
        QVERIFY(written().empty());

        // The change from boot loader to application has to be noticed by the running SDK, without
        // another initialize().
        m_wheel->plugApplication();
        QTRY_COMPARE(m_sdk->getConnectType(), ConnectType::Normal);
        const int wheel = m_wheel->device();
        m_bus->unplug(wheel);
        QTRY_COMPARE(m_sdk->getConnectType(), ConnectType::Disconnected);
        QCOMPARE(m_sdk->setTelemetryInfo({1, 0}), ErrorCode::DeviceNotConnected);
    }

    void framesReachTheReportCallback()
    {
        startWith(false);
        ReportRecorder recorder;
        m_sdk->setReportCallback([&](const ReportWrapper &report) { recorder.record(report); });
        const int wheel = m_wheel->device();
        const int collection = m_wheel->openedCollection();
        // The axis is sent low byte first, so 34 12 reads as 0x1234, and the 01 before it is the
        // pressed button. The status word further down is high byte first: 01 02 reads as 0x0102.
        m_bus->pushInput(wheel, collection, {0x01, 0x01, 0x34, 0x12});
        m_bus->pushInput(wheel, collection, {0x24, 0xFE, 0xFA, 0x01}); // too short: dropped
        m_bus->pushInput(wheel, collection, {0x24, 0xFE, 0xFA, 0x01, 0x02});
        m_bus->pushInput(wheel, collection, {0x01, 0x01, 0x34}); // too short: dropped
        m_bus->pushInput(wheel, collection, kSentinel);
        // Five frames go in and three come out, as the two short ones are dropped.
        QTRY_COMPARE(recorder.count(), std::size_t(3));
        const std::vector<ReportWrapper> reports = recorder.reports();
        QCOMPARE(reports[0].type, int(Input));
        QCOMPARE(reports[0].input.axis, uint16_t(0x1234));
        QVERIFY(reports[0].input.button);
        QCOMPARE(reports[0].raw, (Bytes{0x01, 0x01, 0x34, 0x12}));
        QCOMPARE(reports[1].type, int(AllStatus));
        QCOMPARE(reports[1].status.statusWord, uint16_t(0x0102));
        // This also proves the drops: had a short frame been let through, it would have pushed the
        // sentinel out of third place.
        QCOMPARE(reports[2].raw, kSentinel);
    }

    void callbackMaySendAndRemoveItself()
    {
        startWith(false);
        ReportRecorder recorder;
        // Starts at a value that is not Ok, so a result that was never stored cannot pass the
        // check below.
        std::atomic<int> sendResult{-1};
        std::atomic<bool> returned{false};
        m_sdk->setReportCallback([&](const ReportWrapper &report) {
            recorder.record(report);
            sendResult = m_sdk->triggerAllStatusReport();
            // The callback replaces itself while it is still running and uses its captures
            // afterwards, so the SDK has to keep the running function alive until it returns.
            m_sdk->setReportCallback({});
            returned = true;
        });
        const int wheel = m_wheel->device();
        const int collection = m_wheel->openedCollection();
        m_bus->pushInput(wheel, collection, {0x01, 0x00, 0x01, 0x00});
        // The callback runs on the SDK's thread: wait until it has returned,
        // so nothing it touches on this stack is gone while it runs.
        QTRY_VERIFY(returned.load());
        QCOMPARE(recorder.count(), std::size_t(1));
        // Neither call deadlocked: the callback runs with no lock held.
        QCOMPARE(sendResult.load(), int(ErrorCode::Ok));
        QTRY_COMPARE(m_bus->writes(wheel, collection), std::vector<Bytes>{protocol::allStatusRequest()});

        // No later frame reaches a callback; the wheel stays connected. Frames
        // are handled one after the other, so once the second has been taken
        // the first has been dealt with.
        m_bus->pushInput(wheel, collection, {0x24, 0xFE, 0xFA, 0x00, 0x01});
        m_bus->pushInput(wheel, collection, kSentinel);
        QTRY_COMPARE(m_bus->pendingInput(wheel, collection), 0);
        QCOMPARE(recorder.count(), std::size_t(1));
        QCOMPARE(m_sdk->getConnectType(), ConnectType::Normal);
    }

    void initializeAndShutdownPairUp()
    {
        startWith(false);
        // A second initialize() while running succeeds without initializing the bus again, and of
        // the two shutdowns below only the first releases it.
        QCOMPARE(m_sdk->initialize(), ErrorCode::Ok);
        QCOMPARE(m_bus->initCount(), 1);
        m_sdk->shutdown();
        m_sdk->shutdown();
        QCOMPARE(m_bus->exitCount(), 1);
        QCOMPARE(m_sdk->setTelemetryInfo({1, 0}), ErrorCode::DeviceNotConnected);

        // Started again, it finds the wheel again under a new path (the
        // connect type still reads 1 from before until the first read step).
        m_wheel->plugApplication();
        QCOMPARE(m_sdk->initialize(), ErrorCode::Ok);
        QTRY_COMPARE(m_bus->openCount(m_wheel->device(), m_wheel->openedCollection()), 1);
        // Sends may still be refused just after the collection has been opened, so the send is
        // repeated until it is accepted.
        QTRY_COMPARE(m_sdk->setTelemetryInfo({1, 0}), ErrorCode::Ok);
        m_sdk->shutdown();

        // The SDK must be stopped before this: while running, initialize() returns Ok without a
        // new bus initialization, and the failure would not show.
        m_bus->setInitFails(true);
        QCOMPARE(m_sdk->initialize(), ErrorCode::HidInitFailed);
        QCOMPARE(m_sdk->setTelemetryInfo({1, 0}), ErrorCode::DeviceNotConnected);
    }
};

QTEST_GUILESS_MAIN(TestQuilletSdk)
#include "tst_quilletsdk.moc"
