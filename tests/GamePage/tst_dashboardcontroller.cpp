// The dashboard's engine: frames cut from the pipe's byte stream, the message
// of each dashboard, the camera filter, the address for the QR code, and the
// pipe's reconnection.
#include "GamePage/dashboard/DashboardController.h"
#include "GamePage/dashboard/LanAddress.h"
#include "GamePage/dashboard/LocalHttpServer.h"
#include "GamePage/dashboard/LocalWebSocketServer.h"
#include "GamePage/dashboard/TelemetryFrameReader.h"
#include "tests/GamePage/DashboardTestKit.h"

#include <QJsonArray>
#include <QtEndian>
#include <QtTest>

#include <memory>

// Bytes written to a local pipe are followed through the frame reader, the controller's record and
// its JSON text, and out to WebSocket clients. The reader, the JSON builder and the address
// chooser are also called directly on table rows, with no sockets involved. The streaming cases
// open the pipe before they build the controller, except where a late pipe is the point, and wait
// until the server counts its clients before they write a sample. The test's own pipe and sockets
// work through the event loop, so a message that arrives is noticed only while a wait runs it.
Q_DECLARE_METATYPE(kelto::dashboard::InterfaceAddress)

using namespace kelto::dashboard;
using kelto::test::dashboardSample;
using kelto::test::frameOf;

namespace {
// Port 0 lets the system pick a free port for each server, so tests can run side by side. The real
// numbers have to be read back with serverPort().
const DashboardEndpoints kLoopback{QHostAddress::LocalHost, 0, 0};

// The frame is taken by value, so the caller's copy stays intact and one good frame can serve many
// rows. It must hold at least 8 bytes.
QByteArray withLength(QByteArray frame, qint32 length)
{
    // The length sits after the four magic bytes, little-endian whatever the host's byte order;
    // only bytes 4 to 7 change.
    qToLittleEndian(length, frame.data() + 4);
    return frame;
}

// A controller fed by a stand-in pipe, with one page's socket connected.
struct Streaming
{
    // Members are destroyed in reverse order: the client goes first, then the controller, and the
    // pipe last, so the controller never outlives the pipe it reads.
    kelto::test::FakeFlightDataPipe pipe;
    std::unique_ptr<DashboardController> controller;
    kelto::test::DashboardClient client;

    // Returns false at the first step that fails or times out; a caller must check it before using
    // controller, which stays null when listen() fails.
    bool start()
    {
        // Listening comes first so that the controller's first connection attempt finds a pipe and
        // no retry delay enters the test.
        if (!pipe.listen())
            return false;
        controller = std::make_unique<DashboardController>(kLoopback, nullptr);
        // The client can report itself connected before the server has registered it, and a sample
        // broadcast in between would miss it. Hence the extra wait for clientCount().
        return pipe.waitForClient() && client.open(controller->wsServer()->serverPort())
               && QTest::qWaitFor([&] { return controller->wsServer()->clientCount() == 1; }, 10000);
    }
};

// The defaults describe an ordinary interface that is up, so a row spells out only what makes its
// address special.
InterfaceAddress at(const char *ip, const char *name = "eth0", bool up = true, bool loopback = false,
                    bool virtualInterface = false)
{
    return {QString::fromLatin1(name), up, loopback, virtualInterface, QHostAddress(QString::fromLatin1(ip))};
}
} // namespace

class TestDashboardController : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the chunks as the pipe might deliver them, the number of frames each chunk
    // must complete, the airspeed left in the record and the bytes left in the buffer. Airspeed
    // tells the two frames apart: 111 for a, 222 for b.
    void frameReader_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QList<int>>("framesPerRead");
        QTest::addColumn<double>("airspeed"); // of the newest frame read
        QTest::addColumn<int>("leftOver");

        const QByteArray a = frameOf(dashboardSample([](MSFSTelemetryData &d) { d.indicatedAirspeed = 111; }));
        const QByteArray b = frameOf(dashboardSample([](MSFSTelemetryData &d) { d.indicatedAirspeed = 222; }));
        QTest::newRow("whole frame") << QList<QByteArray>{a} << QList<int>{1} << 111.0 << 0;
        // A frame is 392 bytes, so the first 200 complete nothing and the other 192 complete one:
        // counts 0, then 1.
        QTest::newRow("split 200 + 192") << QList<QByteArray>{a.left(200), a.mid(200)} << QList<int>{0, 1} << 111.0
                                         << 0;
        // Five bytes hold the magic but only one byte of the length, so the reader has to wait
        // before it can judge the length.
        QTest::newRow("split inside the header")
            << QList<QByteArray>{a.left(5), a.mid(5)} << QList<int>{0, 1} << 111.0 << 0;
        QTest::newRow("three stray bytes first") << QList<QByteArray>{"xyz" + a} << QList<int>{1} << 111.0 << 0;
        // With its fourth magic byte changed, the first frame must be passed over byte for byte
        // until b's magic is found: one frame counted, airspeed 222.
        QTest::newRow("bad magic, then a frame") << QList<QByteArray>{"TZQX" + a.mid(4) + b} << QList<int>{1} << 222.0
                                                 << 0;
        QTest::newRow("two frames, newest kept") << QList<QByteArray>{a + b} << QList<int>{2} << 222.0 << 0;
        // 392 + 100 bytes arrive; a is taken and the 100 bytes of b stay buffered for the next
        // read.
        QTest::newRow("one and a half frames") << QList<QByteArray>{a + b.left(100)} << QList<int>{1} << 111.0 << 100;
        // A length other than the writer's is no frame start: the reader
        // neither waits for 2 GB nor reads outside the buffer.
        QTest::newRow("negative length") << QList<QByteArray>{withLength(a, -8) + b} << QList<int>{1} << 222.0 << 0;
        QTest::newRow("huge length") << QList<QByteArray>{withLength(a, 0x7fffffff) + b} << QList<int>{1} << 222.0
                                     << 0;
        // One less than the length that belongs to a 392-byte frame with an 8-byte header (392 - 8
        // = 384), so a near miss must be refused as well.
        QTest::newRow("length 383") << QList<QByteArray>{withLength(a, 383) + b} << QList<int>{1} << 222.0 << 0;
        QTest::newRow("length 0") << QList<QByteArray>{withLength(a, 0) + b} << QList<int>{1} << 222.0 << 0;
        // Four bytes that could begin the next frame must not be thrown away, so they remain as
        // the 4 left over.
        QTest::newRow("magic at the very end") << QList<QByteArray>{a + "TZQH"} << QList<int>{1} << 111.0 << 4;
    }

    void frameReader()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QList<int>, framesPerRead);
        QFETCH(double, airspeed);
        QFETCH(int, leftOver);
        TelemetryFrameReader reader;
        for (int i = 0; i < reads.size(); ++i)
            QCOMPARE(reader.append(reads[i]), framesPerRead[i]);
        // Index 6 is the indicated airspeed, counted from planeLatitude as index 0.
        QCOMPARE(reader.record()[6], airspeed);
        QCOMPARE(reader.bufferedBytes(), leftOver);
    }

    void readerKeepsTheFirst41ValuesInOrder()
    {
        TelemetryFrameReader reader;
        QCOMPARE(reader.append(frameOf(dashboardSample())), 1);
        // Index 21 is the camera state, which dashboardSample sets to 2 after filling the rest
        // with 100 + i. A field shifted by one place would be off by 1 and fail here.
        for (int i = 0; i < kDashboardValueCount; ++i)
            QCOMPARE(reader.record()[std::size_t(i)], i == 21 ? 2.0 : 100.0 + i);
    }

    void messageOfEachDashboard_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("keys");
        // QJsonObject::keys() returns its keys sorted, so each expected list has to be in
        // alphabetical order too. This one is written that way; the others are sorted after they
        // are built.
        const QStringList classic = {"ambientTemperature", "indicatedAirspeed", "indicatedAltitude",
                                     "kohlsmanSettingMB",  "planeBankDegrees",  "planePitchDegrees",
                                     "type"};
        QTest::newRow("0") << 0 << classic;
        QStringList analog = classic;
        analog << "turnCoordinatorBall";
        analog.sort();
        QTest::newRow("1") << 1 << analog;
        QStringList glass = {"indicatedAirspeed", "planePitchDegrees", "planeBankDegrees", "indicatedAltitude",
                             "kohlsmanSettingMB", "autopilotAirspeedHoldVar", "autopilotAltitudeLockVar",
                             "airspeedMach", "autopilotMaster", "autopilotFlightDirectorActive", "groundVelocity",
                             "airspeedTrue", "ambientWindDirection", "ambientWindVelocity",
                             "autopilotFlightDirectorBankEx1", "autopilotFlightDirectorPitchEx1", "verticalSpeed",
                             "planeHeadingDegreesMagnetic", "gpsGroundTrueTrack", "autopilotHeadingLockDir", "type"};
        glass.sort();
        QTest::newRow("2") << 2 << glass;
    }

    void messageOfEachDashboard()
    {
        QFETCH(int, index);
        QFETCH(QStringList, keys);
        TelemetryFrameReader reader;
        reader.append(frameOf(dashboardSample()));
        const QString text = DashboardController::buildTelemetryJson(index, reader.record());
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(message.keys(), keys);
        // The sample holds 100 + index in each field, so 106 can only be field 6 and 103 only
        // field 3. The values go out unconverted; units and signs are left to the page.
        QCOMPARE(message["type"].toString(), QString("telemetry"));
        // Each key carries its own field's raw value.
        QCOMPARE(message["indicatedAirspeed"].toDouble(), 106.0);
        QCOMPARE(message["planePitchDegrees"].toDouble(), 103.0);
        if (index == 2) {
            QCOMPARE(message["verticalSpeed"].toDouble(), 122.0);
            QCOMPARE(message["autopilotHeadingLockDir"].toDouble(), 139.0);
        }
        if (index == 1)
            QCOMPARE(message["turnCoordinatorBall"].toDouble(), 140.0);
        QVERIFY(!text.contains(' ')); // compact
    }

    void pagePaths()
    {
        // The index counts from 0 but the page names count from 1, so index 2 gives the page
        // ending in index3.
        QCOMPARE(DashboardController::webRootForIndex(0), QString(":/resource/web/phone_dashboard_index1.html"));
        QCOMPARE(DashboardController::webRootForIndex(2), QString(":/resource/web/phone_dashboard_index3.html"));
    }

    void lanAddress_data()
    {
        QTest::addColumn<QList<InterfaceAddress>>("addresses");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("none") << QList<InterfaceAddress>{} << "127.0.0.1";
        QTest::newRow("loopback only") << QList<InterfaceAddress>{at("127.0.0.1", "lo", true, true)} << "127.0.0.1";
        QTest::newRow("192.168 wins over earlier 10.x")
            << QList<InterfaceAddress>{at("10.0.0.5"), at("192.168.1.20", "wlan0")} << "192.168.1.20";
        QTest::newRow("first 192.168 in system order")
            << QList<InterfaceAddress>{at("192.168.1.20"), at("192.168.50.3", "wlan0")} << "192.168.1.20";
        QTest::newRow("10.x network") << QList<InterfaceAddress>{at("10.1.2.3")} << "10.1.2.3";
        QTest::newRow("172.16-31 network") << QList<InterfaceAddress>{at("172.20.0.9")} << "172.20.0.9";
        QTest::newRow("172.32 is not private, still beats nothing")
            << QList<InterfaceAddress>{at("172.32.0.9")} << "172.32.0.9";
        QTest::newRow("private beats routable")
            << QList<InterfaceAddress>{at("203.0.113.7"), at("172.16.4.4", "eth1")} << "172.16.4.4";
        QTest::newRow("link-local skipped") << QList<InterfaceAddress>{at("169.254.3.4")} << "127.0.0.1";
        QTest::newRow("down interface skipped")
            << QList<InterfaceAddress>{at("192.168.1.2", "eth0", false), at("10.0.0.2", "eth1")} << "10.0.0.2";
        // The bridge's 192.168 address would win by range, so the row shows that the virtual flag
        // rules an interface out before ranges are compared.
        QTest::newRow("container bridge skipped")
            << QList<InterfaceAddress>{at("192.168.99.1", "docker0", true, false, true), at("10.8.0.4", "eth0")}
            << "10.8.0.4";
        QTest::newRow("IPv6 ignored") << QList<InterfaceAddress>{at("fd00::1"), at("fe80::1")} << "127.0.0.1";
    }

    void lanAddress()
    {
        QFETCH(QList<InterfaceAddress>, addresses);
        QFETCH(QString, chosen);
        QCOMPARE(chooseLanAddress(addresses), chosen);
    }

    void lanUrlNamesThePagePort()
    {
        DashboardController controller(kLoopback, nullptr);
        const QUrl url(controller.lanDashboardUrl());
        QCOMPARE(url.scheme(), QString("http"));
        QCOMPARE(url.port(), int(controller.httpServer()->serverPort()));
        // The machine's addresses are not known in advance, so the expected host comes from the
        // same chooser run on the same interface list.
        QCOMPARE(url.host(), chooseLanAddress(hostInterfaceAddresses()));
    }

    void samplesReachEveryClientOfTheSelectedDashboard()
    {
        kelto::test::FakeFlightDataPipe pipe;
        QVERIFY(pipe.listen());
        DashboardController controller(kLoopback, nullptr);
        QVERIFY(pipe.waitForClient());
        kelto::test::DashboardClient first, second;
        QVERIFY(first.open(controller.wsServer()->serverPort()));
        QVERIFY(second.open(controller.wsServer()->serverPort()));
        QTRY_COMPARE(controller.wsServer()->clientCount(), 2);

        pipe.write(frameOf(dashboardSample([](MSFSTelemetryData &d) { d.indicatedAirspeed = 87.5; })));
        QTRY_VERIFY(!first.messages.isEmpty() && !second.messages.isEmpty());
        // Six values and "type" make 7 keys on dashboard 0, the one in force before any index is
        // set; dashboard 2 below has 20 values and "type", so 21.
        QCOMPARE(first.lastMessage().size(), 7);
        QCOMPARE(first.lastMessage()["indicatedAirspeed"].toDouble(), 87.5);
        QCOMPARE(second.messages, first.messages);

        // A switch takes effect at the next broadcast, on open connections too.
        controller.setDashboardIndex(2);
        // The page to serve changes at once, while open sockets see the new set of keys only with
        // the next sample.
        QCOMPARE(controller.httpServer()->webRoot(), DashboardController::webRootForIndex(2));
        pipe.write(frameOf(dashboardSample([](MSFSTelemetryData &d) { d.indicatedAirspeed = 90; })));
        QTRY_COMPARE(first.lastMessage()["indicatedAirspeed"].toDouble(), 90.0);
        QCOMPARE(first.lastMessage().size(), 21);
    }

    void inactiveCameraSendsNothing()
    {
        Streaming streaming;
        QVERIFY(streaming.start());
        kelto::test::FakeFlightDataPipe &pipe = streaming.pipe;
        DashboardController &controller = *streaming.controller;
        kelto::test::DashboardClient &client = streaming.client;

        pipe.write(frameOf(dashboardSample([](MSFSTelemetryData &d) {
            d.cameraState = 12;
            d.indicatedAirspeed = 1;
        })));
        // The record is updated even for a sample that is not sent. Waiting for it proves the
        // frame was read, so the missing message is not merely a late one.
        QTRY_COMPARE(controller.record()[6], 1.0);
        QVERIFY(!controller.hasNewData());
        // The dropped sample is not sent later either: the next message is the
        // next active sample.
        pipe.write(frameOf(dashboardSample([](MSFSTelemetryData &d) {
            d.cameraState = 2.5; // rounds to 3
            d.indicatedAirspeed = 2;
        })));
        // Had the first sample gone out after all, the first message would carry airspeed 1 and
        // the next line would fail.
        QTRY_COMPARE(client.messages.size(), 1);
        QCOMPARE(client.lastMessage()["indicatedAirspeed"].toDouble(), 2.0);
    }

    // A sample goes out as it is read, not at the next tick of a clock of
    // its own; one that comes within the interval after a message waits for
    // its end, replaced by any newer one, and is then sent once.
    void samplesGoOutAsTheyArriveAtMostOnePerInterval()
    {
        Streaming streaming;
        QVERIFY(streaming.start());
        kelto::test::FakeFlightDataPipe &pipe = streaming.pipe;
        DashboardController &controller = *streaming.controller;
        kelto::test::DashboardClient &client = streaming.client;

        pipe.write(frameOf(dashboardSample([](MSFSTelemetryData &d) { d.indicatedAirspeed = 1; })));
        QTRY_COMPARE(controller.record()[6], 1.0);
        QVERIFY(!controller.hasNewData()); // sent while it was read
        QTRY_COMPARE(client.messages.size(), 1);

        // A burst at 1 kHz: never more than one message per interval, the
        // last sample always sent, and none twice.
        QElapsedTimer elapsed;
        elapsed.start();
        // 199 samples with airspeeds 2 to 200 are written, each different, so every message can be
        // traced to one sample.
        for (int i = 2; i <= 200; ++i) {
            pipe.write(frameOf(dashboardSample([i](MSFSTelemetryData &d) { d.indicatedAirspeed = i; })));
            QTest::qWait(1);
        }
        QTRY_COMPARE(client.lastMessage()["indicatedAirspeed"].toDouble(), 200.0);
        const qint64 spanMs = elapsed.elapsed();
        // The message sent before the timer started is left out of the count.
        const int burstMessages = client.messages.size() - 1;
        // Messages at least one interval apart number at most span / interval + 1, since n
        // messages have n - 1 gaps. With an interval of 50 ms, for example, a span of 400 ms would
        // allow 9.
        QVERIFY2(burstMessages <= spanMs / kBroadcastIntervalMs + 1,
                 qPrintable(QString("%1 messages in %2 ms").arg(burstMessages).arg(spanMs)));
        // removeDuplicates() returns how many entries it removed; two equal texts would mean one
        // sample was sent twice.
        QCOMPARE(client.messages.removeDuplicates(), 0);
    }

    void pipeIsFoundWhenTheTelemetryProcessStartsLate()
    {
        // The controller is built while nobody listens, so its first attempt fails and only a
        // later one can succeed.
        DashboardController controller(kLoopback, nullptr);
        QVERIFY(!controller.isPipeConnected());
        kelto::test::FakeFlightDataPipe pipe;
        QVERIFY(pipe.listen());
        QVERIFY(pipe.waitForClient()); // the retry of the failed first attempt
        QTRY_VERIFY(controller.isPipeConnected());
    }

    void pipeReconnectsAfterTheTelemetryProcessRestarts()
    {
        auto pipe = std::make_unique<kelto::test::FakeFlightDataPipe>();
        QVERIFY(pipe->listen());
        DashboardController controller(kLoopback, nullptr);
        QVERIFY(pipe->waitForClient());
        kelto::test::DashboardClient client;
        QVERIFY(client.open(controller.wsServer()->serverPort()));
        QTRY_COMPARE(controller.wsServer()->clientCount(), 1);

        // The old process dies in the middle of a frame.
        pipe->write(frameOf(dashboardSample()).left(150));
        pipe->close();
        pipe.reset();
        // The controller must have noticed the loss before a new pipe opens, or the check would
        // not cover a real reconnection.
        QTRY_VERIFY(!controller.isPipeConnected());

        pipe = std::make_unique<kelto::test::FakeFlightDataPipe>();
        QVERIFY(pipe->listen());
        QVERIFY(pipe->waitForClient());
        // The new connection starts from a clean buffer: its first frame is read.
        pipe->write(frameOf(dashboardSample([](MSFSTelemetryData &d) { d.indicatedAirspeed = 42; })));
        QTRY_COMPARE(client.lastMessage()["indicatedAirspeed"].toDouble(), 42.0);
        // Exactly one message shows that the broken frame produced none.
        QCOMPARE(client.messages.size(), 1);
    }
};

// Runs the private slots with an event loop but without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestDashboardController)
#include "tst_dashboardcontroller.moc"
