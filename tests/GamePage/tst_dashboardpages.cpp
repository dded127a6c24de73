// The three dashboard pages in a real browser: served by the page server,
// fed through the flight-data pipe, each instrument read back from the page
// with its sign and unit; the last case feeds them from the stand-in
// simulator through the built telemetry process.
#include "GamePage/dashboard/DashboardController.h"
#include "GamePage/dashboard/LocalHttpServer.h"
#include "GamePage/dashboard/LocalWebSocketServer.h"
#include "tests/GamePage/DashboardTestKit.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/SimStandIn.h"
#include "tools/headless_chromium/HeadlessChromium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <memory>

using kelto::tools::HeadlessChromium;
using namespace kelto::dashboard;

namespace {
// The feed carries angles in radians and the pages show degrees; this factor lets the samples be
// written in degrees.
constexpr double kDegree = M_PI / 180.0;
// Width by height in portrait; the landscape check swaps the two.
const QSize kPhone(360, 740);
const QString kPageAddress = QStringLiteral("http://127.0.0.1:%1/").arg(kHttpPort);

// Every readout of the page by its id, as the page shows it.
const QString kReadouts = QStringLiteral(
    "(() => { const o = {}; document.querySelectorAll('[data-readout]')"
    ".forEach(e => { o[e.id] = e.textContent; }); return o; })()");

const char *const kPortsTaken = "ports 8877/8878 stayed taken (the test has no network namespace of its own)";

// Most values carry a fraction or a sign that the page has to round, convert or flip, so a readout
// that merely copies the number shows up. Fields not set here keep their 100 + index values, and
// the camera state stays 2, which lets the sample through.
MSFSTelemetryData flight()
{
    return kelto::test::dashboardSample([](MSFSTelemetryData &d) {
        d.indicatedAirspeed = 123.4;
        d.ambientTemperature = -12.5;
        d.planePitchDegrees = -5 * kDegree;  // nose up
        d.planeBankDegrees = 10 * kDegree;
        d.indicatedAltitude = 4520.6;
        d.kohlsmanSettingMB = 1013.25;
        d.turnCoordinatorBall = -20;
        d.autopilotAirspeedHoldVar = 250;
        d.autopilotAltitudeLockVar = 10000;
        d.airspeedMach = 0.78;
        d.autopilotMaster = 1;
        d.autopilotFlightDirectorActive = 0;
        d.groundVelocity = 301.6;
        d.airspeedTrue = 280.2;
        d.ambientWindDirection = 45;
        d.ambientWindVelocity = 12.4;
        d.autopilotFlightDirectorBankEx1 = 15 * kDegree;
        d.autopilotFlightDirectorPitchEx1 = -2.5 * kDegree;
        d.verticalSpeed = 10; // feet per second
        d.planeHeadingDegreesMagnetic = 90 * kDegree;
        d.gpsGroundTrueTrack = 95 * kDegree;
        d.autopilotHeadingLockDir = 270;
    });
}

// The whole set of ids and texts is returned, so a comparison also fails on a readout that is
// missing or one too many.
QJsonObject readouts(HeadlessChromium &browser)
{
    return browser.evaluate(kReadouts).toObject();
}

// The readouts that overlap a round dial (where needles and numerals are):
// none should.
QJsonArray readoutsOnDials(HeadlessChromium &browser)
{
    // A dial is a circle with a radius of at least 80 in its SVG's own units, whatever its size on
    // screen. Overlap is tested on bounding rectangles: a readout in the corner of a dial's square
    // counts even if it misses the circle, while one that only touches the edge does not.
    return browser
        .evaluate(QStringLiteral(
            "(() => { const dials = [...document.querySelectorAll('circle')]"
            ".filter(c => c.r.baseVal.value >= 80).map(c => c.getBoundingClientRect());"
            "return [...document.querySelectorAll('[data-readout]')].filter(e => {"
            " const r = e.getBoundingClientRect();"
            " return dials.some(d => r.left < d.right && r.right > d.left && r.top < d.bottom && r.bottom > d.top);"
            "}).map(e => e.id); })()"))
        .toArray();
}

// A document wider than the window would make the phone scroll sideways.
bool fitsWidth(HeadlessChromium &browser)
{
    return browser.evaluate("document.documentElement.scrollWidth <= window.innerWidth").toBool();
}
} // namespace

class TestDashboardPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardController> m_controller;

    // The program's own ports, which a page reaches by its fixed WebSocket
    // port: free inside the test's own network namespace. Without one, another
    // test may hold them for a while.
    bool startController()
    {
        // Each round builds a new controller and checks its servers, until both ports are held or
        // a minute has passed.
        return QTest::qWaitFor([&] {
            // The old controller must go first. A plain assignment would build the new one while
            // the old still held the ports.
            m_controller.reset();
            m_controller = std::make_unique<DashboardController>(
                DashboardEndpoints{QHostAddress::LocalHost, kHttpPort, kWebSocketPort}, nullptr);
            // Both servers are checked because one port may be free while the other is taken.
            return m_controller->httpServer()->isListening()
                   && m_controller->wsServer()->serverPort() == kWebSocketPort;
        }, 60000);
    }

    // Needs a running controller, since the browser loads the page from it. Success means the
    // page's script has connected its WebSocket, not merely that the page loaded.
    bool openPage(HeadlessChromium &browser)
    {
        if (!browser.start(kPageAddress, kPhone)) {
            qWarning().noquote() << browser.errorString();
            return false;
        }
        return QTest::qWaitFor([&] { return m_controller->wsServer()->clientCount() == 1; }, 30000);
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() keeps the other cases from running, so a missing browser is
        // reported once.
        if (HeadlessChromium::programPath().isEmpty())
            QFAIL("chromium is not installed: run scripts/setup.sh");
    }

    // Qt Test calls this after each case and each data row, failed ones included, so the fixed
    // ports are free for the next.
    void cleanup() { m_controller.reset(); }

    void pagesShowTheFedValues_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QJsonObject>("expected");
        // Traced from flight(): 123.4 rounds to "123" and 4520.6 to "4521"; a pitch of -5 degrees
        // shows as "5.0" and a bank of 10 as "-10.0", because the page turns both signs round.
        const QJsonObject classic{{"ias", "123"},     {"oat", "-12.5"}, {"pitch", "5.0"},
                                  {"bank", "-10.0"},  {"alt", "4521"},  {"baro", "1013"}};
        QJsonObject first = classic;
        // The same pressure in inches of mercury: 1013.25 hPa x 0.02953 = 29.92.
        first.insert("baroInHg", "29.92");
        QTest::newRow("classic") << 0 << "飞行仪表盘模拟器" << first;
        QJsonObject analog = classic;
        analog.insert("ball", "-20");
        QTest::newRow("analog") << 1 << "圆形指针仪表盘 (Analog Gauge)" << analog;
        // Here 10 feet per second becomes 600 per minute, 301.6 rounds to "302", directions are
        // padded to three digits (45 to "045"), and the flags 1 and 0 read "ON" and "OFF". The
        // flight director's angles flip their signs as pitch and bank do.
        const QJsonObject glass{{"ias", "123"},     {"pitch", "5.0"},   {"bank", "-10.0"},  {"alt", "4521"},
                                {"baro", "1013"},   {"apSpd", "250"},   {"apAlt", "10000"}, {"mach", "0.78"},
                                {"apMaster", "ON"}, {"fd", "OFF"},      {"gs", "302"},      {"tas", "280"},
                                {"windDir", "045"}, {"windSpd", "12"},  {"fdBank", "-15.0"}, {"fdPitch", "2.5"},
                                {"vs", "600"},      {"hdg", "090"},     {"trk", "095"},     {"apHdg", "270"}};
        QTest::newRow("glass") << 2 << "Dashboard" << glass;
    }

    void pagesShowTheFedValues()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QJsonObject, expected);
        kelto::test::FakeFlightDataPipe pipe;
        QVERIFY(pipe.listen());
        QVERIFY2(startController(), kPortsTaken);
        // The index decides which page is served, so it is set before the browser asks for one.
        m_controller->setDashboardIndex(index);
        QVERIFY(pipe.waitForClient());
        HeadlessChromium browser;
        QVERIFY(openPage(browser));
        QCOMPARE(browser.evaluate("document.title").toString(), title);

        // By now openPage() has seen the page's socket connect, so this single frame has a client
        // to go to.
        pipe.write(kelto::test::frameOf(flight()));
        QTRY_COMPARE_WITH_TIMEOUT(readouts(browser), expected, 10000);
        QVERIFY(fitsWidth(browser));
        QCOMPARE(readoutsOnDials(browser), QJsonArray());
        // The phone is turned on its side: the same page must fit and keep its dials clear without
        // a reload.
        QVERIFY(browser.setViewport(QSize(740, 360)));
        QVERIFY(fitsWidth(browser));
        QCOMPARE(readoutsOnDials(browser), QJsonArray());
    }

    // No pipe is opened; texts are broadcast straight from the server, which allows messages that
    // the controller would not build itself.
    void pagesIgnoreOtherMessagesAndTakeWhatIsPresent()
    {
        QVERIFY2(startController(), kPortsTaken);
        m_controller->setDashboardIndex(2);
        HeadlessChromium browser;
        QVERIFY(openPage(browser));
        LocalWebSocketServer *ws = m_controller->wsServer();
        ws->broadcastText(R"({"type":"telemetry","indicatedAirspeed":140,"indicatedAltitude":1200})");
        QTRY_COMPARE_WITH_TIMEOUT(readouts(browser)["alt"].toString(), QString("1200"), 10000);
        ws->broadcastText(R"({"type":"status","indicatedAirspeed":999})");
        ws->broadcastText("not json");
        // Messages on one socket arrive in order, so once 1300 shows, the two before it have been
        // handled. The airspeed is absent here and must keep its 140, neither cleared nor replaced
        // by 999.
        ws->broadcastText(R"({"type":"telemetry","indicatedAltitude":1300})");
        QTRY_COMPARE_WITH_TIMEOUT(readouts(browser)["alt"].toString(), QString("1300"), 10000);
        QCOMPARE(readouts(browser)["ias"].toString(), QString("140"));

        // Headings given in degrees, and a track corrected by a variation.
        ws->broadcastText(R"({"type":"telemetry","headingAngleUnit":"degrees","planeHeadingDegreesMagnetic":180,)"
                          R"("gpsGroundTrueTrack":10,"magvar":15})");
        QTRY_COMPARE_WITH_TIMEOUT(readouts(browser)["hdg"].toString(), QString("180"), 10000);
        QCOMPARE(readouts(browser)["trk"].toString(), QString("355"));
    }

    // The hub's socket goes away (its servers stop) and comes back: the page
    // says it is reconnecting, keeps the old values marked stale, and takes
    // the new ones without a reload.
    void pageReconnectsByItself()
    {
        // The pipe outlives both controllers, so the second one finds it already listening.
        kelto::test::FakeFlightDataPipe pipe;
        QVERIFY(pipe.listen());
        QVERIFY2(startController(), kPortsTaken);
        QVERIFY(pipe.waitForClient());
        HeadlessChromium browser;
        QVERIFY(openPage(browser));
        // The mark lives in the page's window object and would be lost in a reload; the last line
        // of the case looks for it again.
        QVERIFY(browser.evaluate("window.sameLoad = true").toBool());
        const auto stale = [&] { return browser.evaluate("document.body.classList.contains('stale')").toBool(); };
        const auto status = [&] { return browser.evaluate("document.getElementById('link').textContent").toString(); };
        const auto feed = [&](double airspeed) {
            pipe.write(kelto::test::frameOf(kelto::test::dashboardSample(
                [airspeed](MSFSTelemetryData &d) { d.indicatedAirspeed = airspeed; })));
        };
        feed(100);
        QTRY_COMPARE_WITH_TIMEOUT(readouts(browser)["ias"].toString(), QString("100"), 10000);
        QVERIFY(!stale());

        // Destroying the controller closes both servers, which is how the page loses its link.
        m_controller.reset();
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("重新连接中…"), 10000);
        QVERIFY(stale());
        QCOMPARE(readouts(browser)["ias"].toString(), QString("100"));

        QVERIFY2(startController(), kPortsTaken);
        QVERIFY(pipe.waitForClient());
        // Nothing here tells the page to reconnect. The count reaches 1 only through its own
        // retry, and the next sample must wait for that.
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->wsServer()->clientCount(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("已连接"), 10000);
        feed(140);
        QTRY_COMPARE_WITH_TIMEOUT(readouts(browser)["ias"].toString(), QString("140"), 10000);
        QVERIFY(!stale());
        QVERIFY(browser.evaluate("window.sameLoad === true").toBool());
    }

    void pageFedFromTheStandInSimulatorThroughTheTelemetryProcess()
    {
        kelto::test::TestAppDir dir;
        const QString build = kelto::test::buildAppDir();
        const QString program = dir.filePath("KeltoTelemetryProcess");
        QVERIFY(QFile::copy(build + "/KeltoTelemetryProcess", program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The process runs from a folder of its own, so the build's shared libraries are copied
        // along with it.
        for (const QFileInfo &lib : QDir(build).entryInfoList({"*.so", "*.so.*"}, QDir::Files))
            QVERIFY(QFile::copy(lib.absoluteFilePath(), dir.filePath(lib.fileName())));
        const QString flightFile = dir.filePath("flight.csv");
        // One row of data under the variable names. Pitch and bank are in radians: -0.1 must show
        // as "5.7" and 0.2 as "-11.5".
        kelto::test::writeFile(flightFile, "CAMERA STATE,AIRSPEED INDICATED,PLANE PITCH DEGREES,PLANE BANK DEGREES,"
                                           "INDICATED ALTITUDE,KOHLSMAN SETTING MB,AMBIENT TEMPERATURE\n"
                                           "2,150,-0.1,0.2,3000,1020,15\n");
        kelto::test::SimStandIn simulator;
        QVERIFY2(simulator.start(0, {"--replay", flightFile}), qPrintable(simulator.errorString()));
        // The configuration goes into the process's working folder before the process starts.
        QVERIFY(simulator.writeConfig(dir.path()));

        QVERIFY2(startController(), kPortsTaken);
        QProcess telemetry;
        telemetry.setProcessChannelMode(QProcess::ForwardedChannels);
        telemetry.setWorkingDirectory(dir.path());
        telemetry.start(program, QStringList());
        QVERIFY(telemetry.waitForStarted(10000));
        // A failing QVERIFY returns from the function at once. The destructor ends the process on
        // those paths as well, and it runs before telemetry itself is destroyed, because it is
        // declared later.
        struct EndOnExit
        {
            QProcess &process;
            ~EndOnExit()
            {
                process.kill();
                process.waitForFinished(10000);
            }
        } endTelemetry{telemetry};

        HeadlessChromium browser;
        QVERIFY(openPage(browser));
        // No index is set, so these are the readouts of the first page, temperature and inches of
        // mercury included.
        const QJsonObject expected{{"ias", "150"},   {"oat", "15.0"},  {"pitch", "5.7"},   {"bank", "-11.5"},
                                   {"alt", "3000"},  {"baro", "1020"}, {"baroInHg", "30.12"}};
        // The long limit covers the whole chain: simulator, telemetry process, pipe, controller
        // and page must all connect before the values show.
        QTRY_COMPARE_WITH_TIMEOUT(readouts(browser), expected, 60000);
    }
};

QTEST_GUILESS_MAIN(TestDashboardPages)
#include "tst_dashboardpages.moc"
