// The device list: groups, the current- and last-connection groups, the
// filters, selection and in-use marks.
#include "tests/DevicePage/DevicePageTestEnv.h"

#include "DevicePage/CDeviceItem.h"
#include "DevicePage/CDeviceScrollItem.h"
#include "DevicePage/CDeviceScrollWidget.h"
#include "core/TranslationKeys.h"

#include <QSignalSpy>

using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {

// Uses the uid as the plug-in name and the group as both title and filter text, so a check can
// compare against the strings it passed in.
PluginInfo row(const QString &uid, const QString &group, bool downloaded = true)
{
    PluginInfo info;
    info.pluginUID = uid;
    info.pluginName = uid;
    info.groupName = group;
    info.filterGroup = group;
    info.pidList = QStringList{"0001"};
    info.isDownloaded = downloaded;
    return info;
}

QStringList titles(const CDeviceScrollWidget &list)
{
    QStringList out;
    for (CDeviceScrollItem *g : list.groups())
        out << g->title();
    return out;
}

// Reads argument 0 of the newest emission. The spy must hold at least one entry, because last() on
// an empty spy is not allowed.
QString lastUid(const QSignalSpy &spy)
{
    return spy.last().at(0).value<PluginInfo>().pluginUID;
}

QString currentTitle()
{
    return GlobalI18n::instance()->tr(KeltoLumra_DeviceScroll_Label_CurrentConn);
}
QString lastTitle()
{
    return GlobalI18n::instance()->tr(KeltoLumra_DeviceScroll_Label_LastConn);
}

} // namespace

// No case waits on the event loop, so the list must finish its rebuild and its announcement before
// each call returns.
class TestDeviceScrollWidget : public QObject
{
    Q_OBJECT

private slots:
    void connectingShowsTheDeviceFirstAndInItsGroup()
    {
        DevicePageTestEnv env;
        CDeviceScrollWidget list;
        // The spy has to exist before the rows are set, because setting them already selects and
        // announces a device.
        QSignalSpy clicked(&list, &CDeviceScrollWidget::signalDeviceItemClicked);
        list.setPluginCache(PluginCache{1, {row("a", "Racing"), row("b", "Flight", false)}});
        QCOMPARE(titles(list), (QStringList{"Racing", "Flight"})); // rows in uid order
        QCOMPARE(lastUid(clicked), QString("a")); // the first tile of the first group

        list.setConnected("a", true);
        QCOMPARE(titles(list), (QStringList{currentTitle(), "Racing", "Flight"}));
        // One tile sits in the current-connection group and one in "Racing", so a connected uid
        // has two tiles.
        QCOMPARE(list.tilesOf("a").size(), 2);
        QCOMPARE(ConfigManager::instance()->value("DeviceInfo", "Info/LastConnectedDevice").toString(),
                 QString("a"));

        // Both tiles of a uid change look together.
        list.tilesOf("a").first()->setHoverStyle();
        // Only the first of the two tiles is clicked; the loop then requires the selected mark on
        // its twin as well.
        QTest::mouseClick(list.tilesOf("a").first(), Qt::LeftButton);
        for (CDeviceItem *tile : list.tilesOf("a")) {
            QVERIFY(tile->isSelected());
            QVERIFY(tile->isConnected());
        }
        // Argument 1 carries the connected flag of the announced device.
        QCOMPARE(clicked.last().at(1).toBool(), true);

        // Same state again: nothing changes, the selected device is announced again.
        const int before = clicked.size();
        list.setConnected("a", true);
        QCOMPARE(clicked.size(), before + 1);
        QCOMPARE(titles(list).size(), 3);

        // Only-downloaded: a connected but not downloaded device stays in the first group only.
        list.setConnected("b", true);
        list.slotOnOnlyShowDownloadedDevice(true);
        // "b" was added as not downloaded, so the filter drops its "Flight" tile and keeps the one
        // in the current-connection group: two tiles become one.
        QCOMPARE(list.tilesOf("b").size(), 1);
        QCOMPARE(list.tilesOf("b").first()->parentWidget(), list.groups().first());
        // Both "a" and "b" are connected at this point, yet only "a" is counted.
        QCOMPARE(list.connectedPluginInfoList().size(), 1); // downloaded ones only
    }

    void lastConnectionGroupAndDisconnectingTheSelection()
    {
        DevicePageTestEnv env;
        // Stored before the list gets its rows, so the extra group comes from the saved uid alone,
        // with nothing connected.
        ConfigManager::instance()->setValue("DeviceInfo", "Info/LastConnectedDevice", "b");
        CDeviceScrollWidget list;
        QSignalSpy clicked(&list, &CDeviceScrollWidget::signalDeviceItemClicked);
        list.setPluginCache(PluginCache{1, {row("a", "Racing"), row("b", "Racing")}});
        QCOMPARE(titles(list), (QStringList{lastTitle(), "Racing"}));
        QVERIFY(!list.tilesOf("b").first()->isConnected());

        list.setConnected("a", true);
        QTest::mouseClick(list.tilesOf("a").first(), Qt::LeftButton);
        list.setConnected("a", false);
        // Connecting "a" replaced the stored "b", so after the disconnect the first group is the
        // last-connection one again, now for "a".
        QCOMPARE(titles(list).first(), lastTitle()); // "a" was the last one to change
        QCOMPARE(lastUid(clicked), QString("a"));
    }

    void emptyFilterAnnouncesAnEmptyRow()
    {
        DevicePageTestEnv env;
        CDeviceScrollWidget list;
        QSignalSpy clicked(&list, &CDeviceScrollWidget::signalDeviceItemClicked);
        list.setPluginCache(PluginCache{1, {row("a", "Racing")}});
        list.slotOnShowFilter(3);
        QVERIFY(list.groups().isEmpty());
        // Without a visible row the list still emits, with an empty uid and a false flag, so a
        // listener does not stay on the "a" announced when the rows were set.
        QVERIFY(lastUid(clicked).isEmpty());
        QCOMPARE(clicked.last().at(1).toBool(), false);
        // A row passes when its group is the tab's translated label.
        list.setPluginCache(PluginCache{1, {row("a", GlobalI18n::instance()->tr(KeltoLumra_TopSideBar_Item_Flight))}});
        list.slotOnShowFilter(3);
        QCOMPARE(list.groups().size(), 1);
    }

    void fourthTileStartsANewRow()
    {
        DevicePageTestEnv env;
        CDeviceScrollWidget list;
        list.setPluginCache(PluginCache{1, {row("a", "G"), row("b", "G"), row("c", "G"), row("d", "G")}});
        CDeviceScrollItem *group = list.groups().first();
        // Positions are (row, column) with three columns: "c" has index 2 and gives (0, 2), "d"
        // has index 3 and wraps to (1, 0).
        QCOMPARE(group->gridPosition(list.tilesOf("c").first()), qMakePair(0, 2));
        QCOMPARE(group->gridPosition(list.tilesOf("d").first()), qMakePair(1, 0));
    }

    void usingMarksTilesAndSurvivesRebuild()
    {
        DevicePageTestEnv env;
        CDeviceScrollWidget list;
        QSignalSpy clicked(&list, &CDeviceScrollWidget::signalDeviceItemClicked);
        list.setPluginCache(PluginCache{1, {row("a", "Racing"), row("f", "Flight")}});
        list.slotOnShowFilter(1); // nothing matches the key text "Racing"
        const int before = clicked.size();
        // The uid is known but filtered out, so the mark is kept as list state without a tile to
        // show it.
        list.setUsing("a");
        QCOMPARE(clicked.size(), before); // not visible: nothing announced
        QCOMPARE(list.usingUid(), QString("a"));
        // Filter 0 builds the tile of "a" again, and the new tile has to pick up the stored mark.
        list.slotOnShowFilter(0);
        QVERIFY(list.tilesOf("a").first()->isInUse());
        // A uid that is in no row is ignored and does not clear the mark of "a".
        list.setUsing("missing");
        QCOMPARE(list.usingUid(), QString("a"));
    }

    void serverTextIsPlain()
    {
        DevicePageTestEnv env;
        CDeviceScrollWidget list;
        PluginInfo info = row("a", "<b>G</b>");
        info.pluginName = "<img src=x>";
        list.setPluginCache(PluginCache{1, {info}});
        // The tags must come back unchanged as characters, both in the group title and in the tile
        // name.
        QCOMPARE(list.groups().first()->title(), QString("<b>G</b>"));
        QCOMPARE(list.tilesOf("a").first()->nameText(), QString("<img src=x>"));
    }
};

// QTEST_MAIN supplies the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDeviceScrollWidget)
#include "tst_devicescrollwidget.moc"
