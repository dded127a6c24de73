// The writer of one device on one collection of the fake bus: the queue that
// keeps the newest job of each kind once the device is behind, jobs of
// several reports, failures told
// once to the next send, a hung write told within a few bounds, the waited
// write of the firmware exchange, and discard and stop.
#include "telemetry_plugins/sdk/BoundedWriter.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/telemetry_plugins/sdk/SdkTestKit.h"

#include <QtTest>

#include <future>

using namespace kelto::test;
using kelto::sdk::BoundedWriter;
namespace sdk = kelto::sdk;

namespace {
constexpr std::chrono::milliseconds kBound{20};
// A hung write must be told well before this; without the bound it never is.
constexpr int kToldWithinMs = int(10 * kBound.count());

struct Collection
{
    FakeHidBus bus;
    const FakeDeviceModel model = fakedevices::yoke();
    const int unit = bus.plug(model);
    std::shared_ptr<kelto::platform::hid::Device> device;
    BoundedWriter writer;

    explicit Collection(std::chrono::milliseconds bound = kBound) : writer(bound)
    {
        kelto::platform::hid::OpenError error;
        device = bus.open(bus.path(unit, model.primary), &error);
    }
    // A writer that a held write keeps busy would never end.
    ~Collection() { hold(false); }
    std::vector<Bytes> writes() const { return bus.writes(unit, model.primary); }
    void hold(bool on) { bus.holdWrites(unit, model.primary, on); }
    sdk::ErrorCode post(std::uint32_t kind, const Bytes &report)
    {
        return writer.post(device, kind, {{report.data(), report.size()}});
    }
    bool settled()
    {
        return QTest::qWaitFor([&] { return writer.idle(); });
    }
};

const Bytes kA1 = report("67 E4 0C 01", 55);
const Bytes kA2 = report("67 E4 0C 02", 55);
const Bytes kA3 = report("67 E4 0C 03", 55);
const Bytes kB1 = report("67 E4 17 02 00", 55);
const Bytes kB2 = report("67 E4 17 02 01", 55);
} // namespace

class TestBoundedWriter : public QObject
{
    Q_OBJECT

private slots:
    void newestJobOfEachKindOnceBehind();
    void failureIsToldOnceAndEndsItsJob();
    void hungWriteIsToldWithinTheBound();
    void waitedWriteComesAfterTheQueueAndIsBounded();
    void discardDropsWhatWasQueuedForTheOldHandle();
    void stopThenPostAgain();
};

// A burst the device keeps up with goes out whole and in order (the road of
// a flight keeps every value). Once a job has waited the bound, a newer one
// of its kind takes its place; the other kind keeps its place.
void TestBoundedWriter::newestJobOfEachKindOnceBehind()
{
    Collection c;
    QVERIFY(c.device);
    for (const Bytes &level : {kA1, kA2, kA3})
        QCOMPARE(c.post(0, level), sdk::Ok);
    QVERIFY(c.settled());
    QCOMPARE(hexList(c.writes()), hexList({kA1, kA2, kA3}));
    c.bus.clearWrites(c.unit, c.model.primary);

    c.hold(true);
    c.post(0, kA1);
    QTRY_COMPARE(c.bus.blockedWrites(c.unit, c.model.primary), 1);
    c.post(0, kA2); // the results tell the hang; the order is what is looked at here
    c.post(1, kB1);
    QTest::qWait(int(2 * kBound.count())); // kA2 has waited the bound
    c.post(0, kA3);
    QVERIFY(!c.writer.idle());
    c.hold(false);
    QVERIFY(c.settled());
    QCOMPARE(hexList(c.writes()), hexList({kA1, kA3, kB1}));
}

void TestBoundedWriter::failureIsToldOnceAndEndsItsJob()
{
    Collection c;
    c.bus.failNextWrites(c.unit, c.model.primary, 1);
    QCOMPARE(c.writer.post(c.device, 1, {{kB1.data(), kB1.size()}, {kB2.data(), kB2.size()}}), sdk::Ok);
    QVERIFY(c.settled());
    QVERIFY(c.writes().empty()); // the second report of the failed job is skipped
    QCOMPARE(c.post(0, kA1), sdk::WriteFailed);
    QVERIFY(c.settled());
    QCOMPARE(c.post(0, kA2), sdk::Ok);
    QVERIFY(c.settled());
    QCOMPARE(hexList(c.writes()), hexList({kA1, kA2}));
    QCOMPARE(c.writer.post(nullptr, 0, {{kA1.data(), kA1.size()}}), sdk::WriteFailed);
}

void TestBoundedWriter::hungWriteIsToldWithinTheBound()
{
    Collection c;
    c.hold(true);
    QCOMPARE(c.post(0, kA1), sdk::Ok);
    QTRY_COMPARE(c.bus.blockedWrites(c.unit, c.model.primary), 1);
    QVERIFY2(sendsUntil([&] { return c.post(0, kA2); }, sdk::WriteFailed, kToldWithinMs),
             "a hung write was never told as failed");
    QCOMPARE(c.post(0, kA2), sdk::WriteFailed); // and again while it hangs

    // Once the device takes reports again, the newest level goes out and
    // the hang is not told a second time.
    c.hold(false);
    QVERIFY(c.settled());
    const QStringList written = hexList(c.writes());
    QVERIFY(written.size() >= 2);
    QCOMPARE(written.front(), hex(kA1));
    QCOMPARE(written.mid(1), QStringList(written.mid(1)).filter(hex(kA2)));
    QCOMPARE(c.post(0, kA3), sdk::Ok);
}

void TestBoundedWriter::waitedWriteComesAfterTheQueueAndIsBounded()
{
    Collection c;
    c.hold(true);
    QCOMPARE(c.post(0, kA1), sdk::Ok);
    QTRY_COMPARE(c.bus.blockedWrites(c.unit, c.model.primary), 1);
    auto waited = std::async(std::launch::async, [&] { return c.writer.writeAndWait(c.device, kB1.data(), kB1.size()); });
    const bool returned = waited.wait_for(std::chrono::milliseconds(kToldWithinMs)) == std::future_status::ready;
    c.hold(false); // frees a waiting writer that was not bounded
    QVERIFY2(returned, "a write behind a hung one was not given up after the bound");
    QCOMPARE(waited.get(), -1);
    QVERIFY(c.settled());
    QCOMPARE(hexList(c.writes()), hexList({kA1})); // never written late

    QCOMPARE(c.post(0, kA2), sdk::Ok);
    QCOMPARE(c.writer.writeAndWait(c.device, kB1.data(), kB1.size()), 55);
    QCOMPARE(hexList(c.writes()), hexList({kA1, kA2, kB1}));
    c.bus.failNextWrites(c.unit, c.model.primary, 1);
    QCOMPARE(c.writer.writeAndWait(c.device, kB2.data(), kB2.size()), -1);
    QCOMPARE(c.post(0, kA3), sdk::Ok); // its caller had the failure
}

void TestBoundedWriter::discardDropsWhatWasQueuedForTheOldHandle()
{
    Collection c(std::chrono::seconds(60));
    c.hold(true);
    QCOMPARE(c.post(0, kA1), sdk::Ok);
    QTRY_COMPARE(c.bus.blockedWrites(c.unit, c.model.primary), 1);
    QCOMPARE(c.post(1, kB1), sdk::Ok);
    c.bus.failNextWrites(c.unit, c.model.primary, 1);
    c.writer.discard();
    c.hold(false); // the write under way fails on its old handle
    QVERIFY(c.settled());
    QVERIFY(c.writes().empty());
    QCOMPARE(c.post(0, kA2), sdk::Ok); // its failure belonged to the old handle
    QVERIFY(c.settled());
    QCOMPARE(hexList(c.writes()), hexList({kA2}));
}

void TestBoundedWriter::stopThenPostAgain()
{
    Collection c;
    QCOMPARE(c.post(0, kA1), sdk::Ok);
    QVERIFY(c.settled());
    c.writer.stop();
    c.writer.stop();
    QCOMPARE(c.post(0, kA2), sdk::Ok);
    QVERIFY(c.settled());
    QCOMPARE(c.writes().size(), std::size_t(2));
}

QTEST_GUILESS_MAIN(TestBoundedWriter)
#include "tst_boundedwriter.moc"
