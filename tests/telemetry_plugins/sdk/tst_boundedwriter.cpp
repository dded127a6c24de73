// The writer that bounds every report's write, on one collection of the fake
// bus: results, a burst of reports in order, and a hung write that is given
// up after the bound and does not block the writes after it has returned.
#include "telemetry_plugins/sdk/BoundedWriter.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/telemetry_plugins/sdk/SdkTestKit.h"

#include <QtTest>

using namespace kelto::test;
using kelto::sdk::BoundedWriter;

namespace {
constexpr std::chrono::milliseconds kBound{20};

struct Collection
{
    FakeHidBus bus;
    const FakeDeviceModel model = fakedevices::yoke();
    const int unit = bus.plug(model);
    std::shared_ptr<kelto::platform::hid::Device> device;

    Collection()
    {
        kelto::platform::hid::OpenError error;
        device = bus.open(bus.path(unit, model.primary), &error);
    }
    std::vector<Bytes> writes() const { return bus.writes(unit, model.primary); }
};

int write(BoundedWriter &writer, const Collection &c, const Bytes &report)
{
    return writer.write(c.device, report.data(), report.size(), kBound);
}
} // namespace

class TestBoundedWriter : public QObject
{
    Q_OBJECT

private slots:
    void burstInOrderWithResults();
    void hungWriteIsBoundedThenWritingGoesOn();
    void stopThenWriteAgain();
};

void TestBoundedWriter::burstInOrderWithResults()
{
    Collection c;
    QVERIFY(c.device);
    BoundedWriter writer;
    const std::vector<Bytes> burst{report("67 E4 0C 01", 55), report("67 E4 17 02 00", 55), report("67 E4 17 02 01", 55)};
    for (const Bytes &r : burst)
        QCOMPARE(write(writer, c, r), 55);
    QCOMPARE(hexList(c.writes()), hexList(burst));

    c.bus.failNextWrites(c.unit, c.model.primary, 1);
    QCOMPARE(write(writer, c, report("67 E4 0C 02", 55)), -1);
    QCOMPARE(write(writer, c, report("67 E4 0C 03", 55)), 55);
    QCOMPARE(writer.write(nullptr, burst[0].data(), burst[0].size(), kBound), -1);
    QCOMPARE(c.writes().size(), burst.size() + 1);
}

void TestBoundedWriter::hungWriteIsBoundedThenWritingGoesOn()
{
    Collection c;
    BoundedWriter writer;
    c.bus.holdWrites(c.unit, c.model.primary, true);
    QCOMPARE(write(writer, c, report("01", 55)), -1); // returns while the device still holds it
    QTRY_COMPARE(c.bus.blockedWrites(c.unit, c.model.primary), 1);
    QCOMPARE(write(writer, c, report("02", 55)), -1); // not queued behind the hung one
    QVERIFY(c.writes().empty());

    c.bus.holdWrites(c.unit, c.model.primary, false);
    QTRY_COMPARE(c.writes().size(), std::size_t(1));
    QCOMPARE(write(writer, c, report("03", 55)), 55);
    QCOMPARE(hexList(c.writes()), hexList({report("01", 55), report("03", 55)}));
}

void TestBoundedWriter::stopThenWriteAgain()
{
    Collection c;
    BoundedWriter writer;
    QCOMPARE(write(writer, c, report("01", 55)), 55);
    writer.stop();
    writer.stop();
    QCOMPARE(write(writer, c, report("02", 55)), 55);
    QCOMPARE(c.writes().size(), std::size_t(2));
}

QTEST_GUILESS_MAIN(TestBoundedWriter)
#include "tst_boundedwriter.moc"
