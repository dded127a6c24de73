// The device page body and its small widgets: arrivals without and with a
// plug-in, the connection guide, the start button, the supported-device
// button, the tabs and the loading, refresh and connection-state widgets.
#include "tests/DevicePage/DevicePageTestEnv.h"

#include "CommonWidget/CRefreshButton.h"
#include "CommonWidget/CStartConnectButton.h"
#include "CommonWidget/CSupportDeviceButton.h"
#include "CommonWidget/CLottieWidget.h"
#include "DevicePage/CDeviceConnectionStateWidget.h"
#include "DevicePage/CDeviceEmptyWidget.h"
#include "DevicePage/CDeviceGIFWidget.h"
#include "DevicePage/CDeviceItem.h"
#include "DevicePage/CDeviceRefreshWidget.h"
#include "DevicePage/CDeviceScrollWidget.h"
#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/CDownloadPanelButton.h"
#include "DevicePage/CSupportDeviceListPopupWindow.h"
#include "DevicePage/CTopSideBar.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/devices/PluginManager.h"
#include "core/SignalRelay.h"
#include "tests/fixtures/plugins/SignedFixturePlugins.h"

#include <QLabel>
#include <QSignalSpy>

namespace fp = kelto::test::fixtureplugins;
using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {

const QString kSimRacing = QStringLiteral("com.kelto.plugin.simracing");
const QString kFlight = QStringLiteral("com.kelto.plugin.flight");

// Leaves the downloaded flag at its default. A case that wants the large image to be fetched has
// to clear originalData itself.
PluginInfo row(const QString &uid)
{
    PluginInfo info;
    info.pluginUID = uid;
    info.pluginName = uid;
    info.groupName = "G";
    info.pidList = QStringList{"0c01"};
    info.originalData = "x"; // no large-image request
    return info;
}

// A page showing the fixture catalogue (two rows: sim racing and flight).
struct ShownPage
{
    // Builds the page and blocks until it has shown its rows. Declare the DevicePageTestEnv before
    // this object: locals are destroyed in reverse order, so the page then goes first, while the
    // environment still exists.
    ShownPage()
    {
        page = std::make_unique<DevicePage>();
        QSignalSpy shown(page.get(), &DevicePage::signalShowUI);
        // A timeout after five seconds only logs a warning; the case goes on and its own checks
        // fail on the missing rows.
        if (!shown.wait(5000))
            qWarning("catalogue not shown");
    }
    CDeviceWidget *body() const { return page->body(); }
    CDeviceScrollWidget *list() const { return page->body()->deviceList(); }
    std::unique_ptr<DevicePage> page;
};

} // namespace

// The cases call the body's slots directly in place of the detection thread and the network
// replies, so each arrival, removal or image answer happens at a known moment.
class TestDeviceWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each data row. PluginManager is a
    // singleton, so a plug-in left loaded would change how the next arrival is handled.
    void cleanup() { PluginManager::instance()->unloadAll(); }

    void arrivalWithoutPluginMarksConnected()
    {
        DevicePageTestEnv env;
        ShownPage shown;
        // Taken before the arrival, to show below that a device without a plug-in stays on the
        // watch list.
        const int watched = shown.body()->detectThread()->watchList().size();
        shown.body()->slotOnDeviceArrived(kFlight);
        // No library is installed for this uid, so the body marks the row connected itself: one
        // tile in its group, one in the current-connection group.
        QCOMPARE(shown.list()->tilesOf(kFlight).size(), 2);
        QTest::mouseClick(shown.list()->tilesOf(kFlight).first(), Qt::LeftButton);
        // Without a library there is nothing to start, so the download button takes the place of
        // the start button although the device is connected.
        QVERIFY(!shown.body()->downloadPanelButton()->isHidden());
        QVERIFY(shown.body()->startButton()->isHidden());
        QCOMPARE(shown.body()->connectionState()->isConnected(), true);
        // Unchanged here, whereas an arrival that loads a plug-in removes an entry.
        QCOMPARE(shown.body()->detectThread()->watchList().size(), watched);

        shown.body()->slotOnDeviceRemoved(kFlight);
        for (CDeviceItem *tile : shown.list()->tilesOf(kFlight))
            QVERIFY(!tile->isConnected()); // now in the last-connection group
        // The count stays at two because the first group turns from current connection into last
        // connection and keeps its tile.
        QCOMPARE(shown.list()->tilesOf(kFlight).size(), 2);
    }

    void arrivalWithPluginWiresItOnce()
    {
        DevicePageTestEnv env;
        QVERIFY(!fp::installSignedPlugin(env.app->path(), fp::kDeviceUid).isEmpty());
        ShownPage shown;
        PluginInfo device = row(fp::kDeviceUid);
        // Two pids make two watch entries. Loading the plug-in on arrival takes out the first, so
        // the size goes from 2 to 1.
        device.pidList = QStringList{"0d01", "0d02"};
        shown.body()->slotOnShowUI(1, PluginCache{3, {device}});
        QCOMPARE(shown.body()->detectThread()->watchList().size(), 2);

        shown.body()->slotOnDeviceArrived(fp::kDeviceUid);
        QVERIFY(PluginManager::instance()->isLoaded(fp::kDeviceUid));
        QCOMPARE(shown.body()->detectThread()->watchList().size(), 1); // the first entry only
        // After a successful load the body leaves the connected mark to the plug-in. This one has
        // reported nothing yet, so only the tile in the group exists.
        QCOMPARE(shown.list()->tilesOf(fp::kDeviceUid).size(), 1);        // the plug-in reports

        QObject *plugin = PluginManager::instance()->pluginInstance(fp::kDeviceUid);
        qulonglong mutexAddress = 0;
        // The call goes by name because the test knows the plug-in only as a QObject. The return
        // value is ready at once since both objects live in the same thread.
        QMetaObject::invokeMethod(plugin, "sharedMutexAddress", Q_RETURN_ARG(qulonglong, mutexAddress));
        // A non-zero address shows that the host handed its shared mutex to the plug-in when it
        // wired it.
        QVERIFY(mutexAddress != 0);

        // Announced again later: already loaded, so only the list marks it.
        shown.body()->slotOnDeviceArrived(fp::kDeviceUid);
        // The second arrival takes the already-loaded path, where the list adds the
        // current-connection tile, so one tile becomes two.
        QCOMPARE(shown.list()->tilesOf(fp::kDeviceUid).size(), 2);

        // Host to plug-in and plug-in to host messages go through the hub once.
        emit SignalRelay::instance()->signalRecvCommonMsg(7);
        QVariantList received;
        QMetaObject::invokeMethod(plugin, "receivedCommonMsgs", Q_RETURN_ARG(QVariantList, received));
        // The device was announced twice, so a second wiring would deliver the message twice and
        // give {7, 7}.
        QCOMPARE(received, QVariantList{7});
        QSignalSpy sent(SignalRelay::instance(), &SignalRelay::signalSendCommonMsg);
        QMetaObject::invokeMethod(plugin, "sendCommonMsg", Q_ARG(int, 1001));
        // The same check in the other direction: a doubled connection would count 2.
        QCOMPARE(sent.size(), 1);
    }

    // A library there but refused (here: put there by hand, unsigned) is not
    // loaded, and its row shows as not downloaded: the page offers the download.
    void arrivalWithRefusedLibraryOffersTheDownload()
    {
        DevicePageTestEnv env;
        // Installs the library without a signature, so the file exists but the later load is
        // refused.
        QVERIFY(!fp::installPlugin(env.app->path(), fp::kDeviceUid).isEmpty());
        ShownPage shown;
        shown.body()->slotOnShowUI(1, PluginCache{3, {row(fp::kDeviceUid)}});
        QTest::mouseClick(shown.list()->tilesOf(fp::kDeviceUid).first(), Qt::LeftButton);
        // Until a load is tried, the presence of the file decides, and no download is offered.
        QVERIFY(shown.body()->downloadPanelButton()->isHidden()); // the file is there

        // The arrival triggers the load attempt. Its refusal has to update the buttons of the row
        // that is already selected, without another click.
        shown.body()->slotOnDeviceArrived(fp::kDeviceUid);
        QVERIFY(!PluginManager::instance()->isLoaded(fp::kDeviceUid));
        // The reason for the refusal stays readable from the manager by uid.
        QVERIFY(!PluginManager::instance()->refusal(fp::kDeviceUid).isEmpty());
        QVERIFY(!shown.body()->downloadPanelButton()->isHidden());
        QVERIFY(shown.body()->startButton()->isHidden());
    }

    void startButtonOfADeviceInUseSendsAgain()
    {
        DevicePageTestEnv env;
        ShownPage shown;
        shown.body()->slotOnShowUI(1, PluginCache{3, {row(kFlight)}});
        QSignalSpy startUsing(SignalRelay::instance(), &SignalRelay::signalStartUsing);
        QSignalSpy guide(shown.body(), &CDeviceWidget::signalShowConnectionGuideWidget);
        shown.list()->setConnected(kFlight, true);
        // With the second argument true the click starts the device; with it false, as in the last
        // call, it asks for the connection guide.
        shown.body()->slotOnStartConnectButtonClicked(kFlight, true, false);
        QCOMPARE(shown.page->usingUid(), kFlight);
        shown.body()->slotOnStartConnectButtonClicked(kFlight, true, true);
        // The device is already in use at the second click, yet the start signal goes out again:
        // one emission for each of the two clicks.
        QCOMPARE(startUsing.size(), 2);
        shown.body()->slotOnStartConnectButtonClicked(kFlight, false, false);
        QCOMPARE(guide.size(), 1);
    }

    // The first row is the only one that shows a guide. The others stop at different points: a
    // plug-in that has no guide widget, a library that does not load, and no library at all.
    void connectionGuide_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("shows");
        QTest::newRow("fixture") << QString(fp::kDeviceUid) << true;
        QTest::newRow("no guide widget") << QString(fp::kNoGuideUid) << false;
        QTest::newRow("does not load") << QString(fp::kNotAPluginUid) << false;
        QTest::newRow("not downloaded") << QString("com.kelto.absent") << false;
    }
    void connectionGuide()
    {
        QFETCH(QString, uid);
        QFETCH(bool, shows);
        DevicePageTestEnv env;
        // Only the absent uid is left uninstalled. The other three get a signed library, so a
        // missing signature is not what decides their result.
        if (!uid.startsWith("com.kelto.absent"))
            QVERIFY(!fp::installSignedPlugin(env.app->path(), uid).isEmpty());
        ShownPage shown;
        shown.page->show(); // the guide counts only while it is on screen
        shown.page->slotOnShowConnectionGuideWidget(uid);
        QCOMPARE(shown.page->isGuideVisible(), shows);
        // The guide's uid is reported only while the guide shows; otherwise it is empty.
        QCOMPARE(shown.page->guideUid(), shows ? uid : QString());
        // Guide and body replace each other: the body is hidden exactly when the guide shows, so a
        // failed request leaves the page as it was.
        QCOMPARE(shown.body()->isHidden(), shows);
        if (!shows)
            return;
        // Held but behind a hidden page (another page of the stack, the tray).
        shown.page->hide();
        QVERIFY(!shown.page->isGuideVisible());
        // The page still holds the guide, but while the page is hidden it reports no guide and no
        // uid.
        QVERIFY(shown.page->guideUid().isEmpty());
        shown.page->show();
        // Opened twice with the same widget: one close hides it once.
        shown.page->slotOnShowConnectionGuideWidget(uid);
        QWidget *guide = nullptr;
        // The guide comes from the plug-in, so it is found as the direct child of the page that is
        // not the body. Another direct child widget on the page would make this search ambiguous.
        for (QWidget *child : shown.page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child != shown.body())
                guide = child;
        }
        QVERIFY(guide);
        QSignalSpy closed(guide, SIGNAL(signalClose()));
        // The guide was opened twice above, and this single close must be enough to bring the body
        // back.
        QMetaObject::invokeMethod(guide, "clickClose");
        QVERIFY(!shown.page->isGuideVisible());
        QVERIFY(guide->isHidden());
        QVERIFY(!shown.body()->isHidden());
        // Closing only hides the widget. It keeps the page as its parent, so it can be shown
        // again.
        QCOMPARE(guide->parent(), shown.page.get()); // kept, not deleted
    }

    void supportDeviceButtonFollowsTheSelection()
    {
        DevicePageTestEnv env;
        ShownPage shown;
        shown.body()->slotOnShowUI(1, PluginCache{3, {row(kFlight), row(kSimRacing)}});
        QTest::mouseClick(shown.list()->tilesOf(kSimRacing).first(), Qt::LeftButton);
        QVERIFY(!shown.body()->supportDeviceButton()->isHidden());
        QTest::mouseClick(shown.list()->tilesOf(kFlight).first(), Qt::LeftButton);
        QVERIFY(shown.body()->supportDeviceButton()->isHidden());
        // An empty cache leaves no device selected, and the button must stay hidden then too.
        shown.body()->slotOnShowUI(0, PluginCache{});
        QVERIFY(shown.body()->supportDeviceButton()->isHidden());

        // One list at a time.
        shown.body()->slotOnSupportDeviceListButtonClicked();
        shown.body()->slotOnSupportDeviceListButtonClicked();
        // Two clicks in a row leave a single popup under the page.
        QCOMPARE(shown.page->findChildren<CSupportDeviceListPopupWindow *>().size(), 1);
    }

    void largeImageReplies()
    {
        DevicePageTestEnv env;
        ShownPage shown;
        PluginInfo info = row(kFlight);
        // With no image data in the row, the body has to wait for a reply, which the slots below
        // supply by hand.
        info.originalData.clear();
        shown.body()->slotOnShowUI(1, PluginCache{3, {info}});
        // Empty bytes stand for a failed request. This one names another uid, so the image area of
        // the selected row must not change.
        shown.body()->slotOnGetOriginalImageReply("com.kelto.other", QByteArray());
        QVERIFY(shown.body()->imageFailurePlaceholder()->isHidden()); // not the selected row
        // The same empty answer for the selected uid ends the loading animation and shows the
        // placeholder.
        shown.body()->slotOnGetOriginalImageReply(kFlight, QByteArray());
        QVERIFY(!shown.body()->imageFailurePlaceholder()->isHidden());
        QVERIFY(shown.body()->imageLoadingAnimation()->isHidden());
    }

    void tabsSwallowClicksWhileNotClickable()
    {
        DevicePageTestEnv env;
        CTopSideBar bar;
        QSignalSpy clicked(&bar, &CTopSideBar::signalClicked);
        bar.setClickable(false);
        // The click on the disabled bar must neither emit nor be remembered for later: the total
        // after enabling is 1, not 2.
        QTest::mouseClick(bar.tabs().at(2), Qt::LeftButton);
        QCOMPARE(clicked.size(), 0);
        bar.setClickable(true);
        QTest::mouseClick(bar.tabs().at(2), Qt::LeftButton);
        QTest::mouseClick(bar.tabs().at(2), Qt::LeftButton); // the current tab again
        // Three clicks on tab 2 give one signal: the first was swallowed and the last hit the tab
        // that was already current.
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(bar.currentIndex(), 2);
        bar.reset();
        QCOMPARE(bar.currentIndex(), 0);
        // reset() goes back to tab 0 without emitting, so callers that need a reload must start it
        // themselves.
        QCOMPARE(clicked.size(), 1);
    }

    void smallWidgets()
    {
        DevicePageTestEnv env;
        CDeviceGIFWidget gif;
        gif.setFrames({});
        gif.start(1000);
        QVERIFY(!gif.isTimerActive()); // no frames: nothing runs
        gif.setFrames({"a", "b"});
        // With two frames the index goes 0, 1 and back to 0, so stepping past the last frame wraps
        // around.
        gif.slotNextFrame();
        gif.slotNextFrame();
        QCOMPARE(gif.frameIndex(), 0);

        CDeviceRefreshWidget badge(3);
        QVERIFY(badge.width() > badge.refreshButton()->width() + 59);
        // The button sits flush with the right edge: its x plus its own width equals the width of
        // the badge.
        QCOMPARE(badge.refreshButton()->x(), badge.width() - badge.refreshButton()->width());
        QSignalSpy clicked(&badge, &CDeviceRefreshWidget::signalClicked);
        // Emits the inner button's signal directly to check that the badge passes it on exactly
        // once.
        emit badge.refreshButton()->signalClicked();
        QCOMPARE(clicked.size(), 1);

        CDeviceConnectionStateWidget state;
        state.setConnected(true);
        const QSize once = state.size();
        // Setting the same state again must not add to the size, which a layout that accumulates
        // widths would do.
        state.setConnected(true);
        QCOMPARE(state.size(), once);
    }
};

QTEST_MAIN(TestDeviceWidget)
#include "tst_devicewidget.moc"
