// The game list: groups, saved order, drag sorting and the sort guide.
#include "GamePage/CGameListItem.h"
#include "GamePage/CGameListScrollWidget.h"
#include "GamePage/CGameListWidget.h"
#include "GamePage/CGameSortGuideGIFWidget.h"
#include "GamePage/games/FlightGames.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CIconTextButton.h"
#include "tests/GamePage/GamePageTestEnv.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace kelto::games;

namespace {
// Works only because kGameListImages and kFlightGameKeys are parallel lists: the key's position in
// one is its image's position in the other. The key must be in the catalogue, since indexOf gives
// -1 for any other, which is no valid index for at().
QString image(const QString &key)
{
    return kGameListImages.at(kFlightGameKeys.indexOf(key));
}

QStringList keysOf(const QList<CGameListItem *> &tiles)
{
    QStringList keys;
    for (CGameListItem *tile : tiles)
        keys << tile->gameKey();
    return keys;
}

// What the layout holds, top to bottom: tile keys, "spacer", "separator".
QStringList layoutOf(CGameListScrollWidget &list)
{
    QStringList entries;
    QVBoxLayout *layout = list.contentLayout();
    // The layout's last entry is left out, so the expected lists in the tests don't mention it.
    for (int i = 0; i < layout->count() - 1; ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (auto *tile = qobject_cast<CGameListItem *>(item->widget()))
            entries << tile->gameKey();
        else if (item->widget() == list.separatorLabel())
            entries << "separator";
        else if (item->spacerItem())
            entries << "spacer";
        else
            entries << "?";
    }
    return entries;
}

// Makes a game count as installed through its custom path setting alone; no folder is created. The
// list reads the setting when it is rebuilt, so call this before reloadGameList().
void install(const QString &key)
{
    GamePageTestEnv::setSetting(customGamePathKey(key), "/games/" + key);
}
} // namespace

// Qt Test runs each private slot as a test of its own. Every one creates its GamePageTestEnv
// before any widget, so the settings are in place when the widgets read them, and the environment
// is destroyed after them.
class TestGameList : public QObject
{
    Q_OBJECT

private slots:
    void firstRunWithNothingInstalled()
    {
        GamePageTestEnv env;
        CGameListWidget panel;
        QSignalSpy clicked(&panel, &CGameListWidget::signalItemClicked);
        // The saved orders are comma-joined image paths, not game keys. With nothing installed the
        // first is empty and the second holds the whole catalogue in table order.
        QCOMPARE(env.setting(kInstalledOrderKey).toString(), QString());
        QCOMPARE(env.setting(kUninstalledOrderKey).toString(), kGameListImages.join(","));
        // An empty installed group brings no spacer or separator, so the layout is just the five
        // keys.
        QCOMPARE(layoutOf(*panel.scrollWidget()), kFlightGameKeys);
        QCOMPARE(panel.groupLabel()->text(), GlobalI18n::instance()->tr("KeltoLumra_GameListWidget_Label_SupportGameList"));
        // The first tile is selected from the event loop, not inside the constructor. That is why
        // a spy attached after construction still sees the click, and why the check has to wait.
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toString(), QString("msfs2020"));
    }

    void oneInstalledGameAndItsSeparator()
    {
        GamePageTestEnv env;
        install("xplane12");
        CGameListScrollWidget list;
        QSignalSpy clicked(&list, &CGameListScrollWidget::signalItemClicked);
        list.reloadGameList();
        // xplane12 moves above the separator, and the other four keep their catalogue order below
        // it.
        QCOMPARE(layoutOf(list), (QStringList{"xplane12", "spacer", "separator", "msfs2020", "msfs2024", "xplane11",
                                              "p3d"}));
        // Group 0 is the installed games, group 1 the rest.
        QCOMPARE(list.items().first()->group(), 0);
        QCOMPARE(list.items().last()->group(), 1);
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first(), (QVariantList{"xplane12", "/games/xplane12", ""}));
        QVERIFY(list.currentItem()->isSelected());
    }

    void savedOrderIsRestored()
    {
        GamePageTestEnv env;
        install("msfs2020");
        install("msfs2024");
        // The saved order is the reverse of the catalogue's, so the result can only come from the
        // setting. The empty entry and "nothing" match no image and are dropped.
        env.setSetting(kInstalledOrderKey, image("msfs2024") + "," + image("msfs2020") + ",,nothing");
        // A duplicate gives one tile. xplane11 and xplane12 are missing from the saved text, so
        // they follow p3d in catalogue order.
        env.setSetting(kUninstalledOrderKey, image("p3d") + "," + image("p3d"));
        CGameListScrollWidget list;
        list.reloadGameList();
        QCOMPARE(keysOf(list.items()), (QStringList{"msfs2024", "msfs2020", "p3d", "xplane11", "xplane12"}));
        install("xplane11"); // installed later: below the saved ones
        list.reloadGameList();
        QCOMPARE(keysOf(list.items()), (QStringList{"msfs2024", "msfs2020", "xplane11", "p3d", "xplane12"}));
    }

    void dragStaysInItsGroupAndIsSaved()
    {
        GamePageTestEnv env;
        install("msfs2020");
        install("msfs2024");
        install("xplane11");
        CGameListScrollWidget list;
        list.reloadGameList();
        // Dragging compares tile positions, so the list must be shown and laid out before the
        // first mapToGlobal().
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QString installedBefore = env.setting(kInstalledOrderKey).toString();
        list.enterSortMode();
        list.leaveSortMode();
        list.enterSortMode();
        // Gives a deferred save the chance to run, so that the next check would notice it.
        QCoreApplication::processEvents();
        QCOMPARE(env.setting(kInstalledOrderKey).toString(), installedBefore); // no drag, nothing written

        QList<CGameListItem *> tiles = list.items();
        CGameListItem *dragged = tiles.at(0); // msfs2020
        CGameListItem *other = tiles.at(1);
        // The start slot takes the point inside the tile, while the move and end slots take global
        // positions. `start` is the same point in global coordinates.
        const QPoint press(10, 10);
        const QPoint start = dragged->mapToGlobal(press);
        list.slotOnItemStartDrag(dragged, press);
        QVERIFY(dragged->isDragging());
        // Far below the last tile: the placeholder stops at the group's end,
        // one step per event.
        for (int i = 0; i < 6; ++i)
            list.slotOnItemDragging(dragged, start + QPoint(0, 2000));
        // Moves and releases from a second tile must neither shift the placeholder nor end the
        // drag that is under way.
        list.slotOnItemDragging(other, start); // not the dragged tile: ignored
        list.slotOnItemEndDrag(other, start);
        QVERIFY(dragged->isDragging());
        list.slotOnItemEndDrag(dragged, start + QPoint(0, 2000));
        QVERIFY(!dragged->isDragging());
        // msfs2020 went from index 0 to 2, and the two tiles below it each moved up by one. The
        // spacer and separator stayed where they were.
        QCOMPARE(layoutOf(list), (QStringList{"msfs2024", "xplane11", "msfs2020", "spacer", "separator", "xplane12",
                                              "p3d"}));
        QTRY_COMPARE(env.setting(kInstalledOrderKey).toString(),
                     QStringList({image("msfs2024"), image("xplane11"), image("msfs2020")}).join(","));
        QCOMPARE(env.setting(kUninstalledOrderKey).toString(), image("xplane12") + "," + image("p3d"));

        // One step up: the tile's top passes the centre of the one above.
        tiles = list.items();
        // Index 2 is now msfs2020, which the first drag left at the end of its group; `tiles` was
        // read again for that reason.
        CGameListItem *last = tiles.at(2);
        const QPoint lastStart = last->mapToGlobal(press);
        list.slotOnItemStartDrag(last, press);
        // With a tile 100 high this moves up by 70: the 50 to the neighbour's centre, plus 20 to
        // get clearly past it.
        list.slotOnItemDragging(last, lastStart - QPoint(0, last->height() / 2 + 20));
        // The release is reported back at the starting point, yet the tile stays one place higher:
        // the drop goes by the placeholder from the last move, not by the release position.
        list.slotOnItemEndDrag(last, lastStart);
        QTRY_COMPARE(env.setting(kInstalledOrderKey).toString(),
                     QStringList({image("msfs2024"), image("msfs2020"), image("xplane11")}).join(","));

        // The first tile of the other group never passes the separator.
        CGameListItem *firstOther = list.items().at(3);
        const QPoint otherStart = firstOther->mapToGlobal(press);
        list.slotOnItemStartDrag(firstOther, press);
        for (int i = 0; i < 6; ++i)
            list.slotOnItemDragging(firstOther, otherStart - QPoint(0, 2000));
        list.slotOnItemEndDrag(firstOther, otherStart);
        QCOMPARE(layoutOf(list), (QStringList{"msfs2024", "msfs2020", "xplane11", "spacer", "separator", "xplane12",
                                              "p3d"}));

        list.reloadGameList(); // the saved order comes back
        QCOMPARE(keysOf(list.items()), (QStringList{"msfs2024", "msfs2020", "xplane11", "xplane12", "p3d"}));
    }

    void rebuildDuringADragLeavesNoStrayTile()
    {
        GamePageTestEnv env;
        CGameListScrollWidget list;
        list.reloadGameList();
        list.enterSortMode();
        // A QPointer turns null when the tile is deleted, which is how the test sees that the
        // rebuild got rid of it.
        QPointer<CGameListItem> dragged = list.items().at(1);
        list.slotOnItemStartDrag(dragged, QPoint(5, 5));
        list.reloadGameList();
        QTRY_VERIFY(!dragged);
        // findChildren() searches all levels, so a dragged tile left anywhere under the list would
        // make this six instead of one per catalogue game.
        QCOMPARE(list.findChildren<CGameListItem *>().size(), 5);
    }

    void tileInputFollowsTheMode()
    {
        GamePageTestEnv env;
        CGameListItem tile(image("msfs2024"));
        QSignalSpy clicked(&tile, &CGameListItem::signalClicked);
        QSignalSpy started(&tile, &CGameListItem::signalStartDrag);
        QSignalSpy ended(&tile, &CGameListItem::signalEndDrag);
        // The right press must not count: the single click expected below comes from the left
        // press and release.
        QTest::mousePress(&tile, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(ended.count(), 0);
        tile.setSortMode(true);
        // In sort mode the same press and release start and end a drag instead, so the click count
        // stays at 1.
        QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(7, 9));
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(7, 9));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(started.count(), 1);
        // The signal's second argument is the press point within the tile, as
        // slotOnItemStartDrag() expects it.
        QCOMPARE(started.first().at(1).toPoint(), QPoint(7, 9));
        QCOMPARE(ended.count(), 1);
    }

    void sortGuideShowsOnce()
    {
        GamePageTestEnv env;
        QWidget window;
        window.resize(1298, 800);
        auto *panel = new CGameListWidget(&window);
        panel->slotOnSort();
        // The window is never shown, so isVisible() would be false for both buttons. isVisibleTo()
        // tells whether they would appear if it were.
        QVERIFY(panel->finishButton()->isVisibleTo(&window));
        QVERIFY(!panel->sortButton()->isVisibleTo(&window));
        QPointer<CGameSortGuideGIFWidget> guide = panel->sortGuide();
        QVERIFY(guide);
        QCOMPARE(guide->parentWidget(), &window);
        // The guide fills the window but for 2 pixels on each side: 1298 - 4 = 1294 and 800 - 4 =
        // 796.
        QCOMPARE(guide->geometry(), QRect(2, 2, 1294, 796));
        panel->slotOnSort(); // still open: no second guide
        QCOMPARE(window.findChildren<CGameSortGuideGIFWidget *>().size(), 1);

        // Confirming closes the guide and stores the dismissal, which is what keeps later sort
        // modes from opening it.
        emit guide->okButton()->signalClicked();
        QTRY_VERIFY(!guide);
        QCOMPARE(env.setting(kSortGuideDismissedKey).toBool(), true);
        panel->slotOnFinished();
        QVERIFY(panel->sortButton()->isVisibleTo(&window));
        panel->slotOnSort();
        QVERIFY(!panel->sortGuide());

        // A second panel shares no member state with the first, so only the stored setting can
        // hold its guide back.
        CGameListWidget afterRestart(&window); // the setting is kept
        afterRestart.slotOnSort();
        QVERIFY(!afterRestart.sortGuide());
    }

    void guideFramesLoop()
    {
        GamePageTestEnv env;
        CGameSortGuideGIFWidget guide;
        QCOMPARE(guide.frames().size(), 15);
        QCOMPARE(guide.frames().last(), QString("://resource/image/GamePage/GameListWidget/ezgif-frame-015.png"));
        QCOMPARE(guide.frameTimer().interval(), 143);
        // Fourteen steps lead from index 0 to 14, the last of 15 frames, and one more wraps to 0.
        // No event loop runs here, so the timer can't add steps of its own.
        for (int i = 0; i < 14; ++i)
            guide.slotNextFrame();
        QCOMPARE(guide.frameIndex(), 14);
        guide.slotNextFrame();
        QCOMPARE(guide.frameIndex(), 0);
        // Without frames there is no count to wrap by; a step must leave the index at 0.
        guide.setFrames({});
        guide.slotNextFrame();
        QCOMPARE(guide.frameIndex(), 0);
    }

    void customPathRebuildsTheList()
    {
        GamePageTestEnv env;
        CGameListWidget panel;
        QSignalSpy clicked(&panel, &CGameListWidget::signalItemClicked);
        // Wait for the click of the first build, so that the second one counted below belongs to
        // the rebuild.
        QTRY_COMPARE(clicked.count(), 1);
        // The slot stores the path before it rebuilds, so p3d is now the only installed game,
        // comes first and is selected.
        panel.slotOnUpdateCustomGamePath("p3d", "/games/p3d/Prepar3D", "");
        QCOMPARE(env.setting(customGamePathKey("p3d")).toString(), QString("/games/p3d/Prepar3D"));
        QCOMPARE(keysOf(panel.scrollWidget()->items()).first(), QString("p3d"));
        QTRY_COMPARE(clicked.count(), 2);
        QCOMPARE(clicked.last(), (QVariantList{"p3d", "/games/p3d/Prepar3D", ""}));
    }
};

// Creates the QApplication that widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGameList)
#include "tst_gamelist.moc"
