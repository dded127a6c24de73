// The phone-dashboard panel, its chooser and its scan popup: the dashboard
// remembered per game, what is served after a scan, the unsupported-game
// popup, and the QR code as a phone's scanner reads it.
#include "CommonWidget/CErrorPopupWindow.h"
#include "GamePage/CDashboardItem.h"
#include "GamePage/CDashboardPopupWindow.h"
#include "GamePage/CPhoneDashboard.h"
#include "GamePage/CScanConfigPopupWindow.h"
#include "GamePage/DashboardChoice.h"
#include "GamePage/dashboard/DashboardController.h"
#include "GamePage/dashboard/LocalHttpServer.h"
#include "common/CQRCodeWidget.h"
#include "core/TranslationKeys.h"
#include "tests/GamePage/GamePageTestEnv.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelto::dashboard;

namespace {
// A game whose scan opens the QR popup; xplane12 is the one used for the refused scan.
const QString kKey = QStringLiteral("msfs2024");

// Sends a press without a release, as the chooser's items react to the press alone. sendEvent()
// delivers it before returning, so callers can check the result at once.
void press(QWidget *widget, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The stand-in for the main window that the popups open on.
struct Host
{
    // Declared before the window so that it is destroyed after it: the panel, a child of the
    // window, goes while its controller still exists.
    DashboardController controller;
    QWidget window;
    CPhoneDashboard *panel;
    Host()
        : panel(new CPhoneDashboard(&window))
    {
        panel->setController(&controller);
        window.resize(1298, 800);
    }
    // Finds an open popup by its type among the window's direct children, or returns null if there
    // is none. The window keeps ownership.
    template <typename Popup>
    Popup *popup() const
    {
        return window.findChild<Popup *>(QString(), Qt::FindDirectChildrenOnly);
    }
};

// Reads the code with the external zbarimg program, which must be installed. Failures come back as
// text in angle brackets, so the caller's QCOMPARE prints the reason instead of an address.
QString zbarDecode(const QImage &image)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("scan.png");
    if (!image.save(path, "PNG"))
        return "<not saved>";
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", path});
    // Also false when zbarimg could not be started, so that case ends in the same text.
    if (!zbar.waitForFinished(20000)) {
        zbar.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        zbar.waitForFinished(5000);
        return "<timed out>";
    }
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
} // namespace

class TestPhoneDashboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<GamePageTestEnv> m_env;

private slots:
    // Qt Test calls this before every test and every data row, so a choice stored by one row can't
    // reach the next.
    void init() { m_env = std::make_unique<GamePageTestEnv>(); }
    // Ends the old environment before init() builds another; the assignment there alone would have
    // both alive for a moment.
    void cleanup() { m_env.reset(); }

    // Only 0, 1 and 2 are valid. Anything else falls back to 0 and is not clamped: 5 gives 0, not
    // 2.
    void storedChoiceOutsideTheRangeReadsAsTheFirst_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("2") << QVariant(2) << 2;
        QTest::newRow("5") << QVariant(5) << 0;
        QTest::newRow("-1") << QVariant(-1) << 0;
        QTest::newRow("not a number") << QVariant("two") << 0;
    }

    void storedChoiceOutsideTheRangeReadsAsTheFirst()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        // The "missing" row holds an invalid QVariant and writes nothing, so the key is really
        // absent.
        if (stored.isValid())
            GamePageTestEnv::setSetting(dashboardIndexKey(kKey), stored);
        Host host;
        host.panel->setGameKey(kKey);
        QCOMPARE(host.panel->previewIndex(), index);

        // The preview, the chooser and the scan must all arrive at the same index from the one
        // stored value.
        host.panel->slotOnMoreSelectButtonClicked();
        auto *chooser = host.popup<CDashboardPopupWindow>();
        QVERIFY(chooser);
        QCOMPARE(chooser->selectedIndex(), index);
        QCOMPARE(chooser->items().at(index)->isSelected(), true);
        chooser->slotOnClose();

        // The scan is the step that passes the index to the controller, which sets the web root
        // the server uses.
        host.panel->slotOnScanConfigButtonClicked();
        QCOMPARE(host.panel->controller()->dashboardIndex(), index);
        QCOMPARE(host.panel->controller()->httpServer()->webRoot(), DashboardController::webRootForIndex(index));
    }

    void confirmingAChoiceChangesThePreviewAndTheNextScan()
    {
        Host host;
        host.panel->setGameKey(kKey);
        host.panel->slotOnMoreSelectButtonClicked();
        QPointer<CDashboardPopupWindow> chooser = host.popup<CDashboardPopupWindow>();
        QVERIFY(chooser);
        QSignalSpy chosen(chooser.data(), &CDashboardPopupWindow::signalSelectDashboardItem);

        // A press only marks the item inside the chooser and clears the previous mark; nothing is
        // stored until OK.
        press(chooser->items().at(2), Qt::LeftButton);
        QCOMPARE(chooser->selectedIndex(), 2);
        QCOMPARE(chooser->selectedName(), chooser->items().at(2)->name());
        QVERIFY(!chooser->items().at(0)->isSelected());
        // Only the left button chooses.
        press(chooser->items().at(0), Qt::RightButton);
        QCOMPARE(chooser->selectedIndex(), 2);

        chooser->slotOnOkClicked();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), kKey);
        QCOMPARE(GamePageTestEnv::setting(dashboardIndexKey(kKey)).toInt(), 2);
        QCOMPARE(host.panel->previewIndex(), 2);
        // The chooser goes away through the event loop, so its end has to be waited for.
        QTRY_VERIFY(chooser.isNull());
        // The page being served changes only at the next scan.
        QCOMPARE(host.panel->controller()->dashboardIndex(), 0);
        host.panel->slotOnScanConfigButtonClicked();
        QCOMPARE(host.panel->controller()->dashboardIndex(), 2);
    }

    void cancelStoresNothing()
    {
        Host host;
        host.panel->setGameKey(kKey);
        host.panel->slotOnMoreSelectButtonClicked();
        QPointer<CDashboardPopupWindow> chooser = host.popup<CDashboardPopupWindow>();
        press(chooser->items().at(1), Qt::LeftButton);
        chooser->slotOnClose();
        QTRY_VERIFY(chooser.isNull());
        // The setting must be absent, not just 0: a stored 0 would give the same preview and hide
        // an unwanted write.
        QVERIFY(!GamePageTestEnv::setting(dashboardIndexKey(kKey)).isValid());
        QCOMPARE(host.panel->previewIndex(), 0);
    }

    void choiceIsPerGame()
    {
        storeDashboardIndex("xplane12", 1);
        Host host;
        host.panel->setGameKey("xplane12");
        QCOMPARE(host.panel->previewIndex(), 1);
        // Changing the key reads the choice again: 1 for xplane12, then 0 for a game with nothing
        // stored.
        host.panel->setGameKey(kKey);
        QCOMPARE(host.panel->previewIndex(), 0);
    }

    void scanOfAGameWithoutTelemetryShowsTheErrorPopup()
    {
        // With 2 stored, the controller's index of 0 at the end proves that the refused scan did
        // not hand the choice over.
        storeDashboardIndex("xplane12", 2);
        Host host;
        host.panel->setGameKey("xplane12");
        host.panel->slotOnScanConfigButtonClicked();
        auto *error = host.popup<CScanConfigErrorPopupWindow>();
        QVERIFY(error);
        // The message names the game by its display name, not by its key.
        QVERIFY(error->text().startsWith("X PLANE 12 "));
        QCOMPARE(error->geometry(), QRect(2, 2, 1294, 796));
        QVERIFY(!host.popup<CScanConfigPopupWindow>());
        QCOMPARE(host.panel->controller()->dashboardIndex(), 0);
    }

    void scanPopupShowsTheAddressAsAReadableCode()
    {
        Host host;
        host.panel->setGameKey(kKey);
        host.panel->slotOnScanConfigButtonClicked();
        auto *scan = host.popup<CScanConfigPopupWindow>();
        QVERIFY(scan);
        QCOMPARE(scan->geometry(), QRect(2, 2, 1294, 796));
        const QString address = host.panel->controller()->lanDashboardUrl();
        QVERIFY(address.startsWith("http://"));
        QVERIFY(address.endsWith(":8877"));
        QCOMPARE(scan->qrCode()->text(), address);
        QVERIFY(!scan->qrCode()->isInverted());
        // The code with the white frame around it, as the phone's camera sees it.
        scan->show();
        // The popup's part from x 516, y 252, 262 pixels square. At a scale of 1 the framed image
        // below is 302 square, with 20 white pixels on every side; scanners need such a quiet zone
        // to find the code.
        const QImage shot = scan->grab(QRect(371 + 145, 121 + 131, 262, 262)).toImage();
        QImage framed(shot.width() + 40, shot.height() + 40, QImage::Format_RGB32);
        framed.fill(Qt::white);
        // The temporary painter ends with this statement, so the image is complete before it is
        // saved for decoding.
        QPainter(&framed).drawImage(20, 20, shot);
        QCOMPARE(zbarDecode(framed), address);
    }

    // The panel only shows the controller: the servers stay up when the
    // panel goes, and a controller that went first leaves the scan without
    // an address instead of a dangling pointer.
    void panelAndControllerEndApart()
    {
        QWidget window;
        // Port 0 lets the system pick free ports. The controller has no parent, so the test
        // decides when it ends.
        auto *controller = new DashboardController(DashboardEndpoints{QHostAddress::LocalHost, 0, 0}, nullptr);
        auto *panel = new CPhoneDashboard(&window);
        panel->setController(controller);
        panel->setGameKey(kKey);
        delete panel;
        QVERIFY(controller->httpServer()->isListening());

        // A new panel takes over the controller that is still running; this time the controller
        // goes first.
        panel = new CPhoneDashboard(&window);
        panel->setController(controller);
        panel->setGameKey(kKey);
        delete controller;
        // The panel's pointer has cleared itself, and the scan must then return without opening a
        // popup.
        QVERIFY(!panel->controller());
        panel->slotOnScanConfigButtonClicked();
        QVERIFY(!window.findChild<CScanConfigPopupWindow *>());
    }

    void englishTipIsFittedAndCentred()
    {
        // The language is taken up when the instance is created, so the old one has to go before
        // the forced language can show.
        GlobalI18n::deleteInstance();
        GlobalI18n::setForcedLanguage(1);
        CScanConfigPopupWindow popup("http://192.168.1.2:8877");
        const int w = popup.tipLabel()->width();
        QCOMPARE(w, QFontMetrics(popup.tipLabel()->font()).horizontalAdvance(popup.tipLabel()->text()));
        // For a text 200 wide the bar starts at 149 and is 254 wide. The label starts 42 further
        // in, at 191, and ends at 391, which leaves 12 of the bar to its right.
        QCOMPARE(popup.tipBar()->geometry(), QRect((498 - w) / 2, 417, w + 54, 36));
        QCOMPARE(popup.tipLabel()->geometry(), QRect((498 - w) / 2 + 42, 421, w, 28));
        // Language and instance are shared by the whole process, so both are set back for whatever
        // runs next.
        GlobalI18n::deleteInstance();
        GlobalI18n::setForcedLanguage(0);
    }
};

QTEST_MAIN(TestPhoneDashboard)
#include "tst_phonedashboard.moc"
