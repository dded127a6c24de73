// The trim wheel's firmware update on the fake bus: the whole road through
// the boot loader and back, each way it can fail, the inputs it refuses, and
// shutting down while it runs. The update runs on a clock without real
// waiting, so every retry and timeout is played out in full.

#include "tests/telemetry_plugins/quillet_sdk/QuilletTestKit.h"

#include "tests/fixtures/hid/FakeTrimWheel.h"

#include <QtTest>

using namespace kelto::quillet;
using namespace kelto::test;

// Script and ConnectType travel through the data tables below, and QTest::addColumn and QFETCH
// need a declared metatype for that.
Q_DECLARE_METATYPE(FakeTrimWheel::Script)
Q_DECLARE_METATYPE(kelto::sdk::ConnectType)

namespace {

// Standard output of a successful update of nine packets. The list goes with image(9, 70) in
// fullUpdate(): another packet count there needs other packet lines here.
const QStringList kSuccessLines = {
    "----------------------------------setFirmwareUpdateInfo",
    "[步骤0] 开始更新...",
    "[步骤1] 进入BOOT模式...",
    "[步骤1] 成功进入BOOT模式",
    "[步骤2] 擦除Flash...",
    "[步骤2] 擦除成功",
    "[步骤3] 开始写入固件...",
    "-> 基座包: 1/9",
    "-> 基座包: 2/9",
    "-> 基座包: 3/9",
    "-> 基座包: 4/9",
    "-> 基座包: 5/9",
    "-> 基座包: 6/9",
    "-> 基座包: 7/9",
    "-> 基座包: 8/9",
    "-> 基座包: 9/9",
    "[步骤3] 完成写入固件...",
    "[步骤4] 开始恢复应用模式...",
    "[步骤4] 成功进入NORMAL模式",
    "[步骤5] 整体升级完成！",
};

// Pairs up a flat list of numbers: {0, 0, 25, -1} becomes (0, 0) and (25, -1). The count must be
// even, because the loop moves two at a time and stops only when it lands exactly on the end.
QList<UpdateCall> calls(std::initializer_list<int> flat)
{
    QList<UpdateCall> out;
    for (auto it = flat.begin(); it != flat.end(); it += 2)
        out << UpdateCall(*it, *(it + 1));
    return out;
}

// True when `wanted` appears in `lines` in this order (other lines between).
bool inOrder(const QStringList &lines, const QStringList &wanted)
{
    // Index of the next wanted line. It moves on a match, so one pass is enough: lines a, x, b
    // with wanted a, b end with 2, which equals the size. An empty wanted list counts as found.
    int at = 0;
    for (const QString &line : lines) {
        if (at < wanted.size() && line == wanted[at])
            ++at;
    }
    return at == wanted.size();
}

// A wheel on the bus and an SDK connected to it, with standard output and
// error captured and every update call recorded.
struct Rig
{
    // The order of these members matters. Wheel and captures are built before the SDK and
    // destroyed after it, so the SDK has its device and redirected streams for its whole life.
    FakeTrimWheel wheel;
    StreamCapture out{std::cout};
    StreamCapture err{std::cerr};
    SDK sdk;
    UpdateRecorder recorder;
    // Called on the worker thread before each update call is recorded.
    std::function<void(int percent, int status)> duringUpdate;

    Rig(FakeHidBus &bus, const FakeTrimWheel::Script &script, bool inBootLoader = false) : wheel(bus, script)
    {
        inBootLoader ? wheel.plugBootLoader() : wheel.plugApplication();
        // The callback holds this, so a Rig must stay where it was built. The hook runs before the
        // call is recorded, so once recorder.ended() is true the hook for the last call has
        // already returned.
        sdk.setUpdateCallback([this](int percent, int status) {
            if (duringUpdate)
                duringUpdate(percent, status);
            recorder.record(percent, status);
        });
    }
    // Check QTest::currentTestFailed() after it.
    void start()
    {
        // A failing QCOMPARE returns from start() alone, not from the test that called it, which
        // is why callers have to check for failure themselves.
        QCOMPARE(sdk.initialize(), ErrorCode::Ok);
        const ConnectType expected = wheel.inBootLoader() ? ConnectType::Boot : ConnectType::Normal;
        // Polled, because the wheel is found by a detection that may finish after initialize() has
        // returned.
        QTRY_COMPARE(sdk.getConnectType(), expected);
    }
};

} // namespace

// Each test builds a Rig on a new bus, asks for an update through the SDK's public calls and waits
// on the recorder for its end. It then judges the run by the callback calls, by what the fake
// wheel saw and by the captured output.
class TestQuilletFirmwareUpdate : public QObject
{
    Q_OBJECT

private:
    InstalledFakeHidBus *m_bus = nullptr;

private slots:
    // The factory is set before the test builds its Rig, so the SDK's update gets the instant
    // clock.
    void init()
    {
        setUpdateClockFactoryForTesting(&InstantUpdateClock::make);
        m_bus = new InstalledFakeHidBus;
    }
    // QtTest runs this after the test function has returned, so the Rig and its SDK are gone
    // before the bus is deleted. It also runs after a failed test, which keeps the process-wide
    // factory from leaking into the next one.
    void cleanup()
    {
        delete m_bus;
        m_bus = nullptr;
        setUpdateClockFactoryForTesting(nullptr);
    }

    void fullUpdate_data()
    {
        QTest::addColumn<FakeTrimWheel::Script>("script");
        QTest::addColumn<bool>("startInBootLoader");
        QTest::addColumn<bool>("exactLines");
        // Just this row demands the exact output. The others may print more lines between, but
        // still need all of kSuccessLines in order, even when the wheel starts in its boot loader.
        QTest::newRow("from the application") << FakeTrimWheel::Script() << false << true;
        QTest::newRow("wheel left in its boot loader") << FakeTrimWheel::Script() << true << false;
        FakeTrimWheel::Script slow;
        slow.erasesIgnored = 2;
        slow.packetAttemptsIgnored = 1;
        slow.noiseBeforeAcks = true;
        slow.ackReportNumber = 0x36;
        QTest::newRow("late answers among others, 0x36") << slow << false << false;
        FakeTrimWheel::Script other;
        other.ackReportNumber = 0x25;
        QTest::newRow("answers with 0x25") << other << false << false;
    }
    void fullUpdate()
    {
        QFETCH(FakeTrimWheel::Script, script);
        QFETCH(bool, startInBootLoader);
        QFETCH(bool, exactLines);
        Rig rig(*m_bus, script, startInBootLoader);
        auto &wheel = rig.wheel;
        auto &out = rig.out;
        auto &err = rig.err;
        auto &sdk = rig.sdk;
        auto &recorder = rig.recorder;
        auto &duringUpdate = rig.duringUpdate;
        std::atomic<int> sendDuringUpdate{-1};
        std::atomic<int> secondRequest{-1};
        // Acts at the first call above 0 percent, which is 10 after the first of nine packets,
        // when the update is surely under way. The -1 marks that nothing was tried yet. image(2)
        // is a valid image, so its refusal can only come from the running update.
        duringUpdate = [&](int percent, int status) {
            if (percent > 0 && status == 0 && sendDuringUpdate < 0) {
                sendDuringUpdate = sdk.setTelemetryInfo({1000, 0});
                secondRequest = sdk.setFirmwareUpdateInfo(image(2));
            }
        };
        rig.start();
        if (QTest::currentTestFailed())
            return;

        // Nine packets give progress in steps of ten. They are 70 bytes long to show that just the
        // first 60 of each reach the wheel.
        const FirmwareUpdateInfo firmware = image(9, 70);
        QCOMPARE(sdk.setFirmwareUpdateInfo(firmware), ErrorCode::Ok);
        QTRY_VERIFY(recorder.ended());

        QCOMPARE(recorder.calls(), calls({0, 0, 10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0, 70, 0, 80, 0, 90, 0, 100, 1}));
        QCOMPARE(sdk.getConnectType(), ConnectType::Normal);
        QVERIFY(!wheel.inBootLoader());
        // One erase succeeds after the ignored ones: 1 + 2 = 3 in the slow row. The max keeps a
        // negative count, which stands for never answering, out of the sum.
        QCOMPARE(wheel.erases(), 1 + std::max(0, script.erasesIgnored));
        const std::vector<Bytes> written = wheel.acknowledgedPackets();
        // Sizes are compared first, so the loop below cannot index past the shorter list.
        QCOMPARE(written.size(), firmware.packets.size());
        for (std::size_t i = 0; i < written.size(); ++i)
            QCOMPARE(written[i], Bytes(firmware.packets[i].begin(), firmware.packets[i].begin() + 60));
        // Sends and a second request are refused while the update runs.
        QCOMPARE(sendDuringUpdate.load(), int(ErrorCode::DeviceNotConnected));
        QCOMPARE(secondRequest.load(), int(ErrorCode::DeviceNotConnected));

        // The wheel is back in its application: sends reach it again.
        QCOMPARE(sdk.setTelemetryInfo({0x2710, 1}), ErrorCode::Ok);
        // Polled until the newest report carries 0x80 at index 2, as a telemetry report does (24
        // FE 80). The empty check must come first, since back() on an empty vector is undefined.
        QTRY_VERIFY([&] {
            const std::vector<Bytes> sent = m_bus->writes(wheel.device(), wheel.openedCollection());
            return !sent.empty() && sent.back()[2] == 0x80;
        }());
        sdk.shutdown();

        // The refused second request says so (and prints its own request line).
        QStringList outLines = out.lines();
        // The second request printed its line later than the first, so the last occurrence is the
        // one to drop. Removing the first would leave a request line among the packet lines and
        // break the exact comparison.
        outLines.removeAt(outLines.lastIndexOf("----------------------------------setFirmwareUpdateInfo"));
        if (exactLines)
            QCOMPARE(outLines, kSuccessLines);
        else
            QVERIFY2(inOrder(outLines, kSuccessLines), qPrintable(outLines.join('\n')));
        QVERIFY(err.lines().contains("[固件] 升级进行中，拒绝新的升级请求"));
    }

    // The calls are those for image(3), where each packet adds 25 percent. A failure while writing
    // packets repeats the percent reached, as in (25, -1), while the other failures end with (0,
    // -1).
    void failures_data()
    {
        QTest::addColumn<FakeTrimWheel::Script>("script");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<QString>("timeoutLine");
        QTest::addColumn<int>("timeouts");
        QTest::addColumn<QList<UpdateCall>>("expectedCalls");
        QTest::addColumn<ConnectType>("connectAfter");

        FakeTrimWheel::Script noBoot;
        noBoot.bootLoaderAppears = false;
        QTest::newRow("no boot loader") << noBoot << "[步骤1] 未找到BOOT设备" << QString() << 0
                                        << calls({0, 0, 0, -1}) << ConnectType::Disconnected;
        FakeTrimWheel::Script noErase;
        noErase.erasesIgnored = -1;
        QTest::newRow("erase never acknowledged")
            << noErase << "[步骤2] 擦除多次无应答，升级失败" << "[超时] 等待应答 cmd=0x1" << 10
            << calls({0, 0, 0, -1}) << ConnectType::Boot;
        FakeTrimWheel::Script lostPacket;
        // The packet number counts from 0, so 1 is the second packet, which the error line calls
        // 第2包. The first one still brings the progress to 25.
        lostPacket.packetNeverAcknowledged = 1;
        QTest::newRow("second packet never acknowledged")
            << lostPacket << "[步骤3] 第2包多次下发无应答，升级失败" << "[超时] 等待应答 cmd=0x2" << 30
            << calls({0, 0, 25, 0, 25, -1}) << ConnectType::Boot;
        FakeTrimWheel::Script noApplication;
        noApplication.applicationReturns = false;
        QTest::newRow("application does not come back")
            << noApplication << "[步骤4] 未找到NORMAL设备" << QString() << 0
            << calls({0, 0, 25, 0, 50, 0, 75, 0, 0, -1}) << ConnectType::Disconnected;
    }
    void failures()
    {
        QFETCH(FakeTrimWheel::Script, script);
        QFETCH(QString, errorLine);
        QFETCH(QString, timeoutLine);
        QFETCH(int, timeouts);
        QFETCH(QList<UpdateCall>, expectedCalls);
        QFETCH(ConnectType, connectAfter);
        Rig rig(*m_bus, script);
        auto &wheel = rig.wheel;
        auto &out = rig.out;
        auto &err = rig.err;
        auto &sdk = rig.sdk;
        auto &recorder = rig.recorder;
        rig.start();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sdk.setFirmwareUpdateInfo(image(3)), ErrorCode::Ok);
        QTRY_VERIFY(recorder.ended());
        QCOMPARE(recorder.calls(), expectedCalls);
        // The handle is gone; the detection finds whatever the wheel is now.
        QTRY_COMPARE(sdk.getConnectType(), connectAfter);
        // Holds for both outcomes: a wheel found in its boot loader is connected, yet telemetry is
        // still refused.
        QCOMPARE(sdk.setTelemetryInfo({1, 1}), ErrorCode::DeviceNotConnected);
        sdk.shutdown();

        const QStringList errLines = err.lines();
        // The error must be printed once and be the last line, so neither a repeat nor a later
        // message can follow the one that names the failed step.
        QCOMPARE(errLines.count(errorLine), 1);
        QCOMPARE(errLines.last(), errorLine);
        if (!timeoutLine.isEmpty())
            QCOMPARE(errLines.count(timeoutLine), timeouts);
        // Applies to the row whose erase is never acknowledged: ten erases are sent, each one
        // times out, and the tenth retry line is printed before giving up.
        if (script.erasesIgnored < 0) {
            QCOMPARE(wheel.erases(), 10);
            QVERIFY(out.lines().contains("[步骤2] 擦除应答未收到，重试(10/10)"));
        }
        QVERIFY(!out.lines().contains("[步骤5] 整体升级完成！"));
    }

    // Each row breaks one rule and keeps the other: 59 is one byte short with a fair packet count,
    // and 65535 is one packet too many at the accepted length of 60.
    void refusedImagesLeaveTheWheelAlone_data()
    {
        QTest::addColumn<int>("packets");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0 << 64;
        QTest::newRow("packet shorter than 60 bytes") << 2 << 59;
        QTest::newRow("more packets than the index can count") << 65535 << 60;
    }
    void refusedImagesLeaveTheWheelAlone()
    {
        QFETCH(int, packets);
        QFETCH(int, length);
        Rig rig(*m_bus, FakeTrimWheel::Script());
        auto &wheel = rig.wheel;
        auto &err = rig.err;
        auto &sdk = rig.sdk;
        auto &recorder = rig.recorder;
        rig.start();
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(sdk.setFirmwareUpdateInfo(image(packets, length)), ErrorCode::InvalidParam);
        // Shutting down drops a request that never ran with a (0, -1): no call
        // at all means nothing was requested.
        sdk.shutdown();
        QVERIFY(recorder.calls().isEmpty());
        // No boot entry and no report at all: the image is refused before anything is sent, so the
        // wheel never leaves its application.
        QCOMPARE(wheel.bootEntries(), 0);
        QVERIFY(m_bus->writes(wheel.device(), wheel.openedCollection()).empty());
        // The start of the line names the reason and differs by row, so just the common ending is
        // compared.
        QVERIFY(err.lines().last().endsWith("，拒绝升级"));
    }

    void shutdownEndsARunningUpdate()
    {
        // The steady clock: the update really waits for the boot loader, which
        // never comes, and only the shutdown can end that wait early.
        setUpdateClockFactoryForTesting(nullptr);
        FakeTrimWheel::Script noBoot;
        noBoot.bootLoaderAppears = false;
        Rig rig(*m_bus, noBoot);
        auto &err = rig.err;
        auto &sdk = rig.sdk;
        auto &recorder = rig.recorder;
        rig.start();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sdk.setFirmwareUpdateInfo(image(1)), ErrorCode::Ok);
        // Waits until the update has reported its start, so that the shutdown meets a running
        // update and not a request still waiting to run.
        QTRY_COMPARE(recorder.calls(), calls({0, 0}));

        sdk.shutdown();
        // Compared without polling: the closing (0, -1) must have been delivered by the time
        // shutdown() returns.
        QCOMPARE(recorder.calls(), calls({0, 0, 0, -1}));
        // Comparing the whole list also proves that the missing boot loader was not reported as an
        // error of its own.
        QCOMPARE(err.lines(), QStringList{"[中止] SDK关闭，升级中止"});
    }
};

QTEST_GUILESS_MAIN(TestQuilletFirmwareUpdate)
#include "tst_quilletfirmwareupdate.moc"
