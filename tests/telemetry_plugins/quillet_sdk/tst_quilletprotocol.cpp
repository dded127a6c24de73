// The trim wheel's wire format: record layouts, output reports, input frame
// parsing, boot-loader reports and acknowledgements, image checks.

#include "telemetry_plugins/quillet/sdk/QuilletProtocol.h"

#include <QtTest>

#include <cstddef>

using namespace kelto::quillet;
using protocol::Bytes;

// Programs built against the exported header rely on these layouts.
static_assert(sizeof(TelemetryInfo) == 3);
// A 16-bit value followed directly by one byte, 3 bytes in all. With natural alignment the record
// would be padded to 4.
static_assert(offsetof(TelemetryInfo, mode) == 2);
static_assert(sizeof(DataValueInfo) == 5);
// The 16-bit value sits at 2 and the last byte at 4, with no padding after it, so the size stays
// odd at 5.
static_assert(offsetof(DataValueInfo, value) == 2 && offsetof(DataValueInfo, param2) == 4);
static_assert(sizeof(StoreDefaultInfo) == 1);
static_assert(sizeof(InputReport) == 3 && offsetof(InputReport, button) == 2);
static_assert(sizeof(AllStatusReport) == 2);
static_assert(sizeof(DataValueReport) == 5 && offsetof(DataValueReport, param2) == 4);
// The records with byte vectors keep the vectors' own alignment.
static_assert(alignof(FirmwareUpdateInfo) == alignof(std::vector<std::vector<uint8_t>>));
// Stated as a remainder and not as a fixed offset, because the vector's alignment and size depend
// on the platform.
static_assert(offsetof(ReportWrapper, raw) % alignof(std::vector<uint8_t>) == 0);
// From here each sub-record starts where the one before it ends: input right after the vector,
// status 3 bytes on, dataValue 2 bytes after that. Padding between them would move the fields for
// a caller built against the header.
static_assert(offsetof(ReportWrapper, input) == offsetof(ReportWrapper, raw) + sizeof(std::vector<uint8_t>));
static_assert(offsetof(ReportWrapper, status) == offsetof(ReportWrapper, input) + 3);
static_assert(offsetof(ReportWrapper, dataValue) == offsetof(ReportWrapper, status) + 2);

Q_DECLARE_METATYPE(Bytes)

namespace {

// Builds a frame from plain ints and fills it with zeros up to length: bytes({0x24, 0x00}, 64) is
// 64 bytes long. A length below the number of values, such as the default 0, never cuts anything
// off.
Bytes bytes(std::initializer_list<int> values, std::size_t length = 0)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    if (out.size() < length)
        out.resize(length, 0);
    return out;
}

} // namespace

// Calls the protocol functions directly, with no SDK, thread or device. The expected frames are
// mostly written out by hand, so an encoder is not checked against itself.
class TestQuilletProtocol : public QObject
{
    Q_OBJECT

private slots:
    void recordsInMemory()
    {
        // The golden bytes of the argument records as a caller's compiler lays them out.
        const TelemetryInfo telemetry{0x2710, 1};
        const DataValueInfo dataValue{0x01, 0x02, 0x1234, 0x05};
        // Looking at an object through a uint8_t pointer is allowed by the aliasing rules. The
        // result shows the host's little-endian order, 0x2710 as 10 27, whereas the report on the
        // wire carries 27 10.
        const auto *t = reinterpret_cast<const uint8_t *>(&telemetry);
        const auto *v = reinterpret_cast<const uint8_t *>(&dataValue);
        QCOMPARE(Bytes(t, t + sizeof telemetry), bytes({0x10, 0x27, 0x01}));
        QCOMPARE(Bytes(v, v + sizeof dataValue), bytes({0x01, 0x02, 0x34, 0x12, 0x05}));
    }

    // Comparing whole vectors checks the length too: 64 bytes for telemetry and boot reports, 55
    // for data value, store defaults and all status.
    void outputReports_data()
    {
        QTest::addColumn<Bytes>("report");
        QTest::addColumn<Bytes>("expected");
        QTest::newRow("telemetry 10000 autopilot")
            << protocol::telemetryReport({0x2710, 1}) << bytes({0x24, 0xFE, 0x80, 0xF1, 0x1F, 0x27, 0x10, 0x01}, 64);
        QTest::newRow("telemetry zero")
            << protocol::telemetryReport({0, 0}) << bytes({0x24, 0xFE, 0x80, 0xF1, 0x1F, 0, 0, 0}, 64);
        // The 16-bit value goes out high byte first, 0x1234 as 12 34, though the record holds it
        // the other way round in memory.
        QTest::newRow("data value")
            << protocol::dataValueReport({0x01, 0x02, 0x1234, 0x05})
            << bytes({0x24, 0xFE, 0x10, 0x01, 0x02, 0x12, 0x34, 0x05}, 55);
        QTest::newRow("store defaults") << protocol::storeDefaultReport({0x07}) << bytes({0x24, 0xFE, 0x70, 0x07}, 55);
        QTest::newRow("all status") << protocol::allStatusRequest() << bytes({0x24, 0xFE, 0x77}, 55);
        QTest::newRow("enter boot") << protocol::bootCommandReport(protocol::EnterBoot) << bytes({0x24, 0x00}, 64);
        // Erase and start application are filled up with 0xFF, while enter boot above is filled
        // with zeros.
        Bytes erase(64, 0xFF);
        erase[0] = 0x24;
        erase[1] = 0x01;
        QTest::newRow("erase") << protocol::bootCommandReport(protocol::EraseFlash) << erase;
        Bytes start = erase;
        start[1] = 0x03;
        QTest::newRow("start application") << protocol::bootCommandReport(protocol::StartApplication) << start;

        // The bytes count up from 1, so a shifted or wrongly cut copy shows. Of the 70, the first
        // 60 follow the 4 header bytes and make a report of 64.
        Bytes packet(70);
        for (std::size_t i = 0; i < packet.size(); ++i)
            packet[i] = static_cast<uint8_t>(i + 1);
        // The packet index goes low byte first, unlike the values above: 258 is 0x0102 and is sent
        // as 02 01. An index below 256 would leave the high byte at zero and test less.
        Bytes written = bytes({0x24, 0x02, 0x02, 0x01});
        written.insert(written.end(), packet.begin(), packet.begin() + 60);
        QTest::newRow("packet 258, first 60 bytes") << protocol::writePacketReport(258, packet) << written;
    }
    void outputReports()
    {
        QFETCH(Bytes, report);
        QFETCH(Bytes, expected);
        QCOMPARE(report, expected);
    }

    // Byte order differs by frame: the input axis comes low byte first (34 12 is 0x1234), status
    // word and data value high byte first (01 02 is 0x0102).
    void inputFrames_data()
    {
        QTest::addColumn<Bytes>("frame");
        QTest::addColumn<int>("type"); // -1: dropped
        QTest::addColumn<int>("value"); // axis, status word or data value
        QTest::addColumn<bool>("button");
        QTest::newRow("input pressed") << bytes({0x01, 0x01, 0x34, 0x12}) << 0 << 0x1234 << true;
        // 0xFE sets each bit but the lowest, so the button must be read from bit 0 alone. The
        // fifth byte shows that a longer input frame is accepted.
        QTest::newRow("input other bits only") << bytes({0x01, 0xFE, 0x34, 0x12, 0x99}) << 0 << 0x1234 << false;
        QTest::newRow("input of 3 bytes") << bytes({0x01, 0x01, 0x34}) << -1 << 0 << false;
        QTest::newRow("all status") << bytes({0x24, 0xFE, 0xFA, 0x01, 0x02}) << 1 << 0x0102 << false;
        QTest::newRow("all status of 4 bytes") << bytes({0x24, 0xFE, 0xFA, 0x01}) << -1 << 0 << false;
        QTest::newRow("data value") << bytes({0x24, 0xFE, 0x10, 0x01, 0x02, 0xAB, 0xCD, 0x05}, 55) << 2 << 0xABCD
                                    << false;
        // One byte short of the 55 a data value frame needs, so it is dropped although its fields
        // are all there.
        QTest::newRow("data value of 54 bytes") << bytes({0x24, 0xFE, 0x10, 1, 2, 3, 4, 5}, 54) << -1 << 0 << false;
        QTest::newRow("unknown command") << bytes({0x24, 0xFE, 0x11, 1, 2, 3, 4, 5}, 64) << -1 << 0 << false;
        QTest::newRow("boot acknowledgement") << bytes({0x24, 0x02}) << -1 << 0 << false;
    }
    void inputFrames()
    {
        QFETCH(Bytes, frame);
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(bool, button);
        const std::optional<ReportWrapper> report = protocol::parseFrame(frame.data(), frame.size());
        // A dropped frame gives an empty optional, so the test has to stop before it reads the
        // report.
        QCOMPARE(report.has_value(), type >= 0);
        if (!report)
            return;
        QCOMPARE(report->type, type);
        QCOMPARE(report->raw, frame);
        // Only the named sub-record is filled.
        QCOMPARE(int(report->input.axis), type == Input ? value : 0);
        QCOMPARE(report->input.button, button);
        QCOMPARE(int(report->status.statusWord), type == AllStatus ? value : 0);
        QCOMPARE(int(report->dataValue.value), type == DataValue ? value : 0);
        // The fixed numbers are those of the one accepted data value row.
        if (type == DataValue) {
            QCOMPARE(int(report->dataValue.param0), 0x01);
            QCOMPARE(int(report->dataValue.param1), 0x02);
            QCOMPARE(int(report->dataValue.param2), 0x05);
        }
    }

    // An acknowledgement needs one of the first bytes 0x24, 0x25 or 0x36 and the command as its
    // second byte. Further bytes do not matter, as the 0x77 shows.
    void acknowledgements_data()
    {
        QTest::addColumn<Bytes>("frame");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("acknowledges");
        QTest::newRow("24 erase") << bytes({0x24, 0x01}) << 1 << true;
        QTest::newRow("25 erase") << bytes({0x25, 0x01, 0x77}) << 1 << true;
        QTest::newRow("36 packet") << bytes({0x36, 0x02}) << 2 << true;
        QTest::newRow("packet answer to erase") << bytes({0x24, 0x02}) << 1 << false;
        // The second byte does match the command here, so the first byte alone has to cause the
        // refusal.
        QTest::newRow("other report number") << bytes({0x01, 0x01, 0x00, 0x00}) << 1 << false;
        // There is no command byte to compare, so the length must be checked before the second
        // byte is read.
        QTest::newRow("one byte") << bytes({0x24}) << 0 << false;
    }
    void acknowledgements()
    {
        QFETCH(Bytes, frame);
        QFETCH(int, command);
        QFETCH(bool, acknowledges);
        QCOMPARE(protocol::acknowledges(frame.data(), frame.size(), protocol::BootCommand(command)), acknowledges);
    }

    // The values fit k * 100 / (n + 1) rounded down: 3 of 3 gives 300 / 4 = 75, and 65534 of 65534
    // gives 99. The last packet thus stays below 100, which the update reports with its success.
    void progress()
    {
        QList<int> nine;
        for (int k = 1; k <= 9; ++k)
            nine << protocol::progressPercent(k, 9);
        QCOMPARE(nine, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
        QCOMPARE(protocol::progressPercent(3, 3), 75);
        QCOMPARE(protocol::progressPercent(65534, 65534), 99);
    }

    void imageChecks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shortAt"); // index of a 59-byte packet, or -1
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one packet") << 1 << -1 << true;
        // The upper limit: one more than 65534 is 65535, which still fits in 16 bits. With 65535
        // packets that sum would wrap to 0, as the row below names.
        QTest::newRow("most packets") << 65534 << -1 << true;
        QTest::newRow("empty") << 0 << -1 << false;
        QTest::newRow("index would wrap, divisor zero") << 65535 << -1 << false;
        // The short packet is the last one, so a check that looked at the first packet alone would
        // miss it.
        QTest::newRow("short last packet") << 3 << 2 << false;
    }
    void imageChecks()
    {
        QFETCH(int, count);
        QFETCH(int, shortAt);
        QFETCH(bool, accepted);
        FirmwareUpdateInfo info;
        // Each packet starts at 60 bytes, the shortest length accepted, so cutting one to 59 is
        // enough to spoil the image.
        info.packets.assign(count, Bytes(60, 0xAA));
        if (shortAt >= 0)
            info.packets[shortAt].resize(59);
        // imageProblem() returns a value when it objects, so accepted means an empty result. The
        // test does not look at the reason given.
        QCOMPARE(!protocol::imageProblem(info).has_value(), accepted);
    }
};

QTEST_GUILESS_MAIN(TestQuilletProtocol)
#include "tst_quilletprotocol.moc"
