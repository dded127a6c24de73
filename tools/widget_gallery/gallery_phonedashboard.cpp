// Gallery page: the phone-dashboard panel, its chooser and scan popups, and
// the three dashboard pages as a phone shows them (headless Chromium at
// 360 x 740, fed one sample; skipped with a note when Chromium is missing).

#include "tools/widget_gallery/GalleryPage.h"

#include "GamePage/CDashboardPopupWindow.h"
#include "GamePage/CPhoneDashboard.h"
#include "GamePage/CScanConfigPopupWindow.h"
#include "GamePage/DashboardChoice.h"
#include "GamePage/dashboard/DashboardController.h"
#include "GamePage/dashboard/LocalHttpServer.h"
#include "GamePage/dashboard/LocalWebSocketServer.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "telemetry_process/MSFSTelemetryData.h"
#include "tools/headless_chromium/HeadlessChromium.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>

#include <cmath>
#include <cstring>

using kelto::gallery::PageCanvas;
using kelto::gallery::snapshot;
using namespace kelto::dashboard;

// Shows the phone-dashboard widgets directly and the browser pages as screenshots taken while the
// gallery page is built. controller() finds or makes a controller that holds both fixed ports. For
// each dashboard, phonePage() then selects the index, loads the address in a headless browser,
// waits for the socket, broadcasts sampleRecord() and takes the picture. That order matters,
// because the address is the same for every dashboard and the values are sent once. A missing
// browser, occupied ports or a page without values lead to a text label in place of a picture.
KELTO_GALLERY_TEXTS({"KeltoLumra_PhoneDash_Label_MoreSelect", "More"},
                    {"KeltoLumra_ScanConfigBtn_Btn_ScanConfig", "Scan to connect"},
                    {"KeltoLumra_DashboardPopup_Title_DashboardSelect", "Choose a dashboard"},
                    {"KeltoLumra_DashboardPopup_Item_Dash1", "Classic instruments"},
                    {"KeltoLumra_DashboardPopup_Item_Dash2", "Analog gauges"},
                    {"KeltoLumra_DashboardPopup_Item_Dash3", "Glass cockpit"},
                    {"KeltoLumra_ScanConfigPopup_Title_ScanConfigTitle", "Scan with your phone"},
                    {"KeltoLumra_ScanConfigPopup_Hint_ScanTip1", "Phone and computer on the same network"},
                    {"KeltoLumra_ScanConfigPopup_Hint_ScanTip2", "Open the address in the phone's browser"})

namespace {

const QSize kPhone(360, 740);

DashboardRecord sampleRecord()
{
    MSFSTelemetryData d;
    d.indicatedAirspeed = 128;
    d.ambientTemperature = 8.5;
    // The attitude and track angles are written in degrees and stored in radians, so the bank of
    // 12 becomes about 0.209. The heading lock of 100 further down is stored as it stands.
    d.planePitchDegrees = -4 * M_PI / 180;
    d.planeBankDegrees = 12 * M_PI / 180;
    d.indicatedAltitude = 4350;
    d.kohlsmanSettingMB = 1013.25;
    d.turnCoordinatorBall = -18;
    d.autopilotAirspeedHoldVar = 140;
    d.autopilotAltitudeLockVar = 6000;
    d.airspeedMach = 0.21;
    d.autopilotMaster = 1;
    d.autopilotFlightDirectorActive = 1;
    d.groundVelocity = 136;
    d.airspeedTrue = 137;
    d.ambientWindDirection = 250;
    d.ambientWindVelocity = 14;
    d.autopilotFlightDirectorBankEx1 = 8 * M_PI / 180;
    d.autopilotFlightDirectorPitchEx1 = -6 * M_PI / 180;
    d.verticalSpeed = 8;
    d.planeHeadingDegreesMagnetic = 92 * M_PI / 180;
    d.gpsGroundTrueTrack = 96 * M_PI / 180;
    d.autopilotHeadingLockDir = 100;
    DashboardRecord record{};
    // Copies one run of doubles that begins at planeLatitude, so a record index is a field's
    // position counted from there. The struct has to keep at least record.size() doubles in a row
    // from that member on; inserting a field among them shifts the values after it.
    std::memcpy(record.data(), &d.planeLatitude, sizeof(double) * record.size());
    return record;
}

// The pages reach their WebSocket on the fixed port, so they can only be fed
// by the controller that holds both fixed ports: the game page's, when that
// section was built first, or one of our own. Panels that came later (this
// page's own included) could not listen and cannot feed a page.
DashboardController *controller(QObject *owner)
{
    // A controller whose server is not listening, or has another port, does not count, because the
    // pages look for the fixed one. The null test comes first so that the servers can be asked.
    const auto holdsThePorts = [](DashboardController *dashboard) {
        return dashboard && dashboard->httpServer()->isListening()
               && dashboard->httpServer()->serverPort() == kHttpPort
               && dashboard->wsServer()->serverPort() == kWebSocketPort;
    };
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *panel = qobject_cast<CPhoneDashboard *>(widget);
        if (panel && holdsThePorts(panel->controller()))
            return panel->controller();
    }
    // Listening on the local host is enough for a browser on the same machine. The object is
    // handed to owner and not deleted here, also when nullptr is returned.
    auto *own = new DashboardController(DashboardEndpoints{QHostAddress::LocalHost, kHttpPort, kWebSocketPort}, owner);
    return holdsThePorts(own) ? own : nullptr;
}

QWidget *phonePage(DashboardController *dashboard, int index, QString *problem)
{
    // The address carries no index, so the dashboard has to be chosen before the browser loads it.
    dashboard->setDashboardIndex(index);
    kelto::tools::HeadlessChromium browser;
    if (!browser.start(QStringLiteral("http://127.0.0.1:%1/").arg(kHttpPort), kPhone)) {
        *problem = browser.errorString();
        return nullptr;
    }
    // Every page says when its socket is open, in its own language.
    QDeadlineTimer deadline(20000);
    const QString connected = QStringLiteral("['已连接', 'connected'].includes(document.getElementById('link').textContent)");
    // Events are processed while waiting, because the servers live in this program and need them
    // to answer the browser. One deadline of 20 s covers both waits: if connecting takes 15 s, 5 s
    // remain for the values. A timeout here is not reported yet; the check for values below does
    // that.
    while (!browser.evaluate(connected).toBool() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Sent once, so the page has to be connected by now. The index also goes into the JSON builder
    // and has to be that of the loaded page.
    dashboard->wsServer()->broadcastText(DashboardController::buildTelemetryJson(index, sampleRecord()));
    const auto fed = [&] {
        return browser.evaluate(QStringLiteral("document.getElementById('ias').textContent")).toString() != "--";
    };
    while (!fed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!fed()) {
        *problem = QStringLiteral("the page got no values");
        return nullptr;
    }
    const QImage shot = browser.screenshot();
    if (shot.isNull()) {
        *problem = QStringLiteral("no screenshot");
        return nullptr;
    }
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(shot));
    label->setFixedSize(shot.size());
    return label;
}

// Events are processed during the build, so other timers and signals can run before this returns.
QWidget *buildPhoneDashboard(QWidget *parent)
{
    ConfigManager::instance()->addConfig(kelto::settings::kGamePageList,
                                         kelto::settings::settingsFilePath(kelto::settings::kGamePageList));
    auto *canvas = new PageCanvas(parent);
    canvas->section("CPhoneDashboard and its popups");
    auto *panel = new CPhoneDashboard;
    panel->setGameKey(kScannableGameKey);
    canvas->add(panel, "CPhoneDashboard 531 x 314");
    canvas->add(snapshot(new CDashboardPopupWindow(kScannableGameKey)), "CDashboardPopupWindow");
    canvas->add(snapshot(new CScanConfigPopupWindow(QStringLiteral("http://192.168.1.20:8877"))),
                "CScanConfigPopupWindow");

    canvas->section("Dashboard pages on a phone (360 x 740)");
    if (kelto::tools::HeadlessChromium::programPath().isEmpty()) {
        canvas->add(new QLabel(QStringLiteral("chromium is not installed")), "pages");
        return canvas;
    }
    DashboardController *dashboard = controller(canvas);
    if (!dashboard) {
        canvas->add(new QLabel(QStringLiteral("ports %1/%2 are held by another program").arg(kHttpPort).arg(kWebSocketPort)),
                    "pages");
        return canvas;
    }
    // Captions by dashboard index, so their order has to follow the controller's, with
    // kDashboardCount of them.
    const char *names[kDashboardCount] = {"phone_dashboard_index1.html", "phone_dashboard_index2.html",
                                          "phone_dashboard_index3.html"};
    for (int i = 0; i < kDashboardCount; ++i) {
        QString problem;
        QWidget *page = phonePage(dashboard, i, &problem);
        // A page that fails does not stop the others; its message takes the picture's place.
        canvas->add(page ? page : new QLabel(problem), QString::fromLatin1(names[i]));
    }
    // The controller may belong to the game page, and the loop leaves it on the last index.
    dashboard->setDashboardIndex(0);
    return canvas;
}

} // namespace

KELTO_GALLERY_PAGE("Phone dashboard", 42, buildPhoneDashboard)
