// The own-games list: Steam libraries found from Steam's folder, hand-added
// games and hidden names kept in their settings files and restored by the
// next list, and a tile's start going through the launch step.
#include "CommonWidget/CCommonPopupWindow.h"
#include "HomePage/CEditWidget.h"
#include "HomePage/CMyGameScrollItem.h"
#include "HomePage/CMyGameWidget.h"
#include "GamePage/games/SteamLibrary.h"
#include "tests/HomePage/HomePageTestEnv.h"

#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QToolButton>

using namespace kelto::homepage;
using namespace kelto::games;
using kelto::settings::kManualAddGameList;
using kelto::settings::kMyGameHideList;

namespace {

// Missing parent folders are made first, because QFile::open creates the file but not its folder.
// The one-byte default serves files of which the tests check only the path. A failed QVERIFY
// returns from this helper alone, so the calling test runs on with the failure recorded.
void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The values go into the text unescaped, so a quote or a backslash in one of them would change the
// structure the scanner reads.
QByteArray manifest(const QByteArray &appId, const QByteArray &name, const QByteArray &folder)
{
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"name\"\t\t\"" + name + "\"\n\t\"installdir\"\t\t\""
           + folder + "\"\n}\n";
}

// A Steam folder that lists itself and a second library in libraryfolders.vdf.
struct SteamTree
{
    // Writes the whole tree at once, so a test needs only a writable root and can then remove
    // single files to get its special case. Both folders lie side by side under root, so neither
    // library is found by merely walking into the other.
    explicit SteamTree(const QString &root)
        : steam(root + "/Steam")
        , second(root + "/Games")
    {
        writeFile(steam + "/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.toUtf8() + "\"\n\t}\n\t\"1\"\n\t{\n\t\t"
                  "\"path\"\t\t\"" + second.toUtf8() + "\"\n\t}\n}\n");
        writeFile(steam + "/steamapps/appmanifest_1250410.acf",
                  manifest("1250410", "Microsoft Flight Simulator", "MicrosoftFlightSimulator"));
        // An ordinary name with this id: only the id can keep the entry out of the expected list.
        // The manifest of app 1 below is the reverse, an ordinary id with a name that has to be
        // left out.
        writeFile(steam + "/steamapps/appmanifest_228980.acf", manifest("228980", "Anything", "Redist"));
        writeFile(second + "/steamapps/appmanifest_1.acf",
                  manifest("1", "Steamworks Common Redistributables", "Common"));
        writeFile(second + "/steamapps/appmanifest_2014780.acf", manifest("2014780", "X-Plane 12", "X-Plane 12"));
        writeFile(second + "/steamapps/appmanifest_77.acf", "\"AppState\" { }"); // no name: no game
        // Covers: the portrait picture wins over the capsule; X-Plane's is in a subfolder.
        writeFile(steam + "/appcache/librarycache/1250410/library_600x900.jpg");
        writeFile(steam + "/appcache/librarycache/1250410/library_capsule.jpg");
        // The game is installed in the second library, yet its cover lies under Steam's own
        // folder: covers are looked up there whichever library holds the game.
        writeFile(steam + "/appcache/librarycache/2014780/abc/library_600x900_schinese.jpg");
    }
    QString steam;
    QString second;
};

// Keeps the order of the tiles, so comparing the result checks the order of the list as well as
// its content.
QStringList names(const CMyGameWidget &widget)
{
    QStringList out;
    for (CMyGameScrollItem *tile : widget.tiles())
        out << tile->gameName();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and feeds each row of a _data slot to
// the slot of the same name. Tests that build widgets create HomePageTestEnv first: locals are
// destroyed in reverse order, so the environment outlives the widgets that use it.
class TestMyGames : public QObject
{
    Q_OBJECT

private slots:
    void quotedPairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("tabs") << "\t\"name\"\t\t\"DCS World\"" << "DCS World";
        QTest::newRow("first of two") << "\"name\" \"A\"\n\"name\" \"B\"" << "A";
        // A key and its value need at least one blank between them; directly adjoining quotes are
        // no pair.
        QTest::newRow("no blank between") << "\"name\"\"A\"" << "";
        // The key must match up to its closing quote, so "names" does not count as "name" with
        // something after it.
        QTest::newRow("other key") << "\"names\" \"A\"" << "";
        QTest::newRow("case matters") << "\"Name\" \"A\"" << "";
        QTest::newRow("empty value") << "\"name\" \"\"" << "";
        // The raw strings hold two backslashes on both sides: the value comes back as written in
        // the file, and turning it into a usable path is left to the caller.
        QTest::newRow("backslashes kept") << R"("path" "D:\\Games")" << R"(D:\\Games)";
    }
    void quotedPairs()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        // One body serves both keys: "path" is asked for only when "name" gave nothing. The rows
        // that expect an empty text contain no "path" either, so both lookups must come back
        // empty. QString compares null and empty as equal, so these rows do not tell a missing key
        // from an empty value.
        QCOMPARE(quotedValue(text, "name").isEmpty() ? quotedValue(text, "path") : quotedValue(text, "name"), value);
    }

    void scansEveryLibraryOnce()
    {
        HomePageTestEnv env;
        SteamTree tree(env.app->path());
        const QList<SteamGameEntry> games = scanSteamLibraries(tree.steam);
        QStringList found;
        for (const SteamGameEntry &game : games)
            found << game.appId + " " + game.name;
        // The order in which the libraries are scanned is no part of this check, so the result is
        // sorted. The order of the tiles is compared unsorted further down.
        found.sort();
        // Steam's own folder is named in libraryfolders.vdf too: it is still
        // scanned once, so its games come once.
        QCOMPARE(found, QStringList({"1250410 Microsoft Flight Simulator", "2014780 X-Plane 12"}));
        QCOMPARE(steamCoverPath(tree.steam, "1250410"),
                 tree.steam + "/appcache/librarycache/1250410/library_600x900.jpg");
        QCOMPARE(steamCoverPath(tree.steam, "2014780"),
                 tree.steam + "/appcache/librarycache/2014780/abc/library_600x900_schinese.jpg");
        // An unknown id gives an empty path here; the default cover is put in later, by the list.
        QCOMPARE(steamCoverPath(tree.steam, "42"), QString());
        // A picture that is no file would stall the decoder: the capsule is taken.
        const QString cache = tree.steam + "/appcache/librarycache/77";
        // Has to come before the link, because writing this file also creates the folder in which
        // the link is placed.
        writeFile(cache + "/library_capsule.jpg", "capsule");
        // QFile::link takes the target first and the link's own name second. The link has the
        // preferred file name and can be opened, but reading it never reaches an end, so the name
        // and existence alone must not decide.
        QVERIFY(QFile::link("/dev/zero", cache + "/library_600x900.jpg"));
        QCOMPARE(steamCoverPath(tree.steam, "77"), cache + "/library_capsule.jpg");

        // Has to be set before the list is built, since the tiles are compared right after
        // construction. It hands out the path with backslashes, while the cover below is expected
        // with forward slashes, so the list must convert the path. The lambda refers to tree,
        // which is declared before the widget and therefore outlives it.
        setSteamPathProvider([&] { return QString(tree.steam).replace('/', '\\'); });
        CMyGameWidget widget;
        QCOMPARE(names(widget), QStringList({"Microsoft Flight Simulator", "X-Plane 12"}));
        CMyGameScrollItem *msfs = widget.tiles().at(0);
        // A Steam game has no program file as its path: the start address is made from the app id,
        // here 1250410.
        QCOMPARE(msfs->gamePath(), QString("steam://rungameid/1250410"));
        QCOMPARE(msfs->coverPath(), tree.steam + "/appcache/librarycache/1250410/library_600x900.jpg");
    }

    void missingLibraryFileStillScansSteamFolder()
    {
        HomePageTestEnv env;
        SteamTree tree(env.app->path());
        // Without this file the second library is unknown, so X-Plane 12 drops out and only the
        // game in Steam's own folder is left.
        QFile::remove(tree.steam + "/steamapps/libraryfolders.vdf");
        // Both pictures have to go: with the portrait gone alone, the capsule would still be found
        // and the default cover would not be reached.
        QFile::remove(tree.steam + "/appcache/librarycache/1250410/library_600x900.jpg");
        QFile::remove(tree.steam + "/appcache/librarycache/1250410/library_capsule.jpg");
        setSteamPathProvider([&] { return tree.steam; });
        CMyGameWidget widget;
        QCOMPARE(names(widget), QStringList({"Microsoft Flight Simulator"}));
        QCOMPARE(widget.tiles().at(0)->coverPath(), defaultGameCoverPath());
    }

    void manualListNeedsBothKeys()
    {
        // Each letter is one case: A lacks the game path, B lacks the cover, D has an empty game
        // path, and E is complete but hidden. C alone passes all conditions, so a second name in
        // the result points at the condition that broke.
        HomePageTestEnv env;
        ConfigManager *config = HomePageTestEnv::config();
        config->setValue(kManualAddGameList, "A/coverPath", "/covers/a.png");
        config->setValue(kManualAddGameList, "B/gamePath", "/games/b.exe");
        config->setValue(kManualAddGameList, "C/coverPath", "/covers/c.png");
        config->setValue(kManualAddGameList, "C/gamePath", "/games/c.exe");
        config->setValue(kManualAddGameList, "D/coverPath", "/covers/d.png");
        config->setValue(kManualAddGameList, "D/gamePath", "");
        config->setValue(kManualAddGameList, "E/coverPath", "/covers/e.png");
        config->setValue(kManualAddGameList, "E/gamePath", "/games/e.exe");
        // Any value hides, an empty one too.
        config->setValue(kMyGameHideList, "Games/E", "");
        CMyGameWidget widget;
        QCOMPARE(names(widget), QStringList({"C"}));
        QCOMPARE(widget.tiles().at(0)->gamePath(), QString("/games/c.exe"));
        QCOMPARE(widget.tiles().at(0)->coverPath(), QString("/covers/c.png"));
    }

    void splitKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("game key") << "Foo/gamePath" << "Foo" << "gamePath";
        QTest::newRow("no slash") << "Foo" << "Foo" << "";
        // A key is split only when it has exactly one slash. With two, the whole text comes back
        // as the name and the kind stays empty, so "a/b/gamePath" is not taken for the path of a
        // game "a/b".
        QTest::newRow("two slashes") << "a/b/gamePath" << "a/b/gamePath" << "";
        // An empty name is still split off; refusing it is up to the code that uses the pair.
        QTest::newRow("empty name") << "/gamePath" << "" << "gamePath";
    }
    void splitKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QCOMPARE(CMyGameWidget::splitSettingsKey(key), qMakePair(name, kind));
    }

    void addHideAndRestore()
    {
        HomePageTestEnv env;
        SteamTree tree(env.app->path());
        setSteamPathProvider([&] { return tree.steam; });
        ConfigManager *config = HomePageTestEnv::config();
        {
            // This list is gone at the end of the block, so the second list can learn of Falcon
            // and of the hidden game only through the settings.
            CMyGameWidget widget;
            QString name = "Falcon", path = "/games/Falcon.exe", cover = "/covers/falcon.png";
            widget.slotOnAdd(name, path, cover);
            QString steamGame = "X-Plane 12";
            widget.slotOnHide(steamGame);
            // In a running list the new tile goes to the end, after the Steam games. After a
            // restart the same game comes first, as the second block checks.
            QCOMPARE(names(widget), QStringList({"Microsoft Flight Simulator", "Falcon"}));
            QString empty;
            widget.slotOnAdd(empty, path, cover); // no name: nothing added
            QCOMPARE(widget.tiles().size(), 2);
        }
        QCOMPARE(config->value(kManualAddGameList, "Falcon/gamePath", {}).toString(), QString("/games/Falcon.exe"));
        // A Steam game cannot be deleted from here, so hiding it leaves a mark under the "Games/"
        // prefix that the next scan is filtered by.
        QCOMPARE(config->value(kMyGameHideList, "Games/X-Plane 12", {}).toString(), QString("Hidden"));
        {
            // The next start lists the same games: hand-added first, the hidden one stays out.
            CMyGameWidget widget;
            QCOMPARE(names(widget), QStringList({"Falcon", "Microsoft Flight Simulator"}));
            // Hiding a hand-added game deletes it; adding it by hand brings it back.
            QString falcon = "Falcon";
            // Falcon would otherwise return at the next start, because the hand-added list is read
            // anew each time.
            widget.slotOnHide(falcon);
            QVERIFY(!config->contains(kManualAddGameList, "Falcon/gamePath"));
            QString steamGame = "X-Plane 12", path = "/games/XPlane.exe", cover = "/covers/x.png";
            // Uses the name of the hidden Steam game: the mark has to be cleared, or the tile
            // would vanish again at the next start. The name appears once, with the new tile at
            // the end.
            widget.slotOnAdd(steamGame, path, cover);
            QVERIFY(!CMyGameWidget::isHidden("X-Plane 12"));
            QCOMPARE(names(widget), QStringList({"Microsoft Flight Simulator", "X-Plane 12"}));
        }
    }

    void hidingTheLastTileShowsTheEmptyState()
    {
        HomePageTestEnv env;
        HomePageTestEnv::config()->setValue(kManualAddGameList, "A/coverPath", "/c.png");
        HomePageTestEnv::config()->setValue(kManualAddGameList, "A/gamePath", "/a.exe");
        // The list is a child of the window, because the confirmation is later looked for among
        // the window's children. The window also deletes the list, so it is not deleted here.
        QWidget window;
        window.resize(1298, 800);
        auto *list = new CMyGameWidget(&window);
        CMyGameWidget &widget = *list;
        QVERIFY(widget.hasGames());
        // Page 0 of the stack holds the tiles, page 1 the empty state.
        QCOMPARE(widget.pageStack()->currentIndex(), 0);
        // Through the tile's own menu and the confirmation's Confirm.
        CMyGameScrollItem *tile = widget.tiles().at(0);
        // Option 1 of the tile's menu asks to hide, option 0 opens the editor. Nothing is hidden
        // until the confirmation is answered.
        tile->slotOnEllipsisOptionWidgetClicked(1);
        auto *confirm = window.findChild<CHideWidget *>();
        QVERIFY(confirm);
        QVERIFY(confirm->contentText().contains("A"));
        // The tile pointer must not be used after this click, since hiding takes the tile out of
        // the list.
        confirm->confirmButton()->click();
        QVERIFY(!widget.hasGames());
        QCOMPARE(widget.pageStack()->currentIndex(), 1);
        QCOMPARE(HomePageTestEnv::config()->value(kMyGameHideList, "Games/A", {}).toString(), QString("Hidden"));
    }

    void startGoesThroughTheLaunchStep()
    {
        HomePageTestEnv env;
        QList<GameLaunchRequest> requests;
        bool fail = false;
        // Keeps references to requests and fail, so it must not be called once this test has
        // returned. It records every start and shows the popup only on demand, which keeps both
        // outcomes in one test.
        setGameLauncher([&](const GameLaunchRequest &request) {
            requests << request;
            if (fail)
                request.showFailurePopup();
        });
        QWidget window;
        window.resize(1298, 800);
        auto *tile = new CMyGameScrollItem(&window);
        tile->setGame("Falcon", "/games/missing.exe", "/covers/none.png");
        // The start happens on the press already; no release is sent.
        QTest::mousePress(tile->openButton(), Qt::LeftButton);
        // The program does not exist, and the request still arrives: the tile hands the path on
        // without checking it. For a hand-added game the name serves as the game's id.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).launchPath, QString("/games/missing.exe"));
        QCOMPARE(requests.at(0).gameId, QString("Falcon"));
        QCOMPARE(requests.at(0).sourceText, QString("我的游戏"));
        QCOMPARE(requests.at(0).owner, tile);
        QVERIFY(!window.findChild<CCommonPopupWindow *>());

        fail = true;
        QTest::mousePress(tile->openButton(), Qt::LeftButton);
        auto *popup = window.findChild<CCommonPopupWindow *>();
        QVERIFY(popup);
        QCOMPARE(popup->type(), 1);
        // The popup covers the window except for a margin of 2 on each side: 1298 - 4 = 1294 wide
        // and 800 - 4 = 796 high.
        QCOMPARE(popup->geometry(), QRect(2, 2, 1294, 796));
    }

    void withoutLauncherTheFailurePopupShows()
    {
        // No launcher is set in this test, so a start must end in the popup and not in silence.
        HomePageTestEnv env;
        QWidget window;
        auto *tile = new CMyGameScrollItem(&window);
        tile->setGame("Falcon", "/games/a.exe", "/c.png");
        tile->slotOnStartGameButtonClicked();
        QVERIFY(window.findChild<CCommonPopupWindow *>());
    }

    void tileShowsNameOnlyWhileHovered()
    {
        HomePageTestEnv env;
        CMyGameScrollItem tile;
        // Sixty wide letters cannot fit the tile, so the shown name has to be cut. The cover file
        // does not exist, which must leave a working tile without a picture.
        tile.setGame(QString(60, 'W'), "/a.exe", "/missing-cover.png");
        tile.show();
        QVERIFY(!tile.hasCover());
        // isHidden tells whether the button itself is hidden, apart from the state of its parents.
        QVERIFY(tile.openButton()->isHidden());
        hover(&tile, true);
        QVERIFY(tile.hovered());
        QVERIFY(!tile.openButton()->isHidden());
        QVERIFY(!tile.ellipsisWidget()->isHidden());
        QVERIFY(tile.shownName().endsWith("..."));
        hover(&tile, false);
        QVERIFY(tile.openButton()->isHidden());
    }

    void editRenamesTheKeys()
    {
        HomePageTestEnv env;
        ConfigManager *config = HomePageTestEnv::config();
        config->setValue(kManualAddGameList, "Old/coverPath", "/c.png");
        config->setValue(kManualAddGameList, "Old/gamePath", "/games/Old.exe");
        QWidget window;
        window.resize(1298, 800);
        auto *widget = new CMyGameWidget(&window);
        CMyGameScrollItem *tile = widget->tiles().at(0);
        tile->slotOnEllipsisOptionWidgetClicked(0);
        auto *editor = window.findChild<CEditWidget *>();
        QVERIFY(editor);
        QVERIFY(editor->isEditMode());
        // Only the last suffix is cut off to get the name: "New.Game.exe" becomes "New.Game", not
        // "New".
        editor->slotOnUpdateGamePath("/games/New.Game.exe");
        editor->slotOnOKClicked();
        // The tile fetched before the edit is still the one in the list: it is updated in place.
        QCOMPARE(tile->gameName(), QString("New.Game"));
        // Both old keys must go, otherwise the next list would show the game under its old name
        // too.
        QVERIFY(!config->contains(kManualAddGameList, "Old/gamePath"));
        QVERIFY(!config->contains(kManualAddGameList, "Old/coverPath"));
        QCOMPARE(config->value(kManualAddGameList, "New.Game/gamePath", {}).toString(), QString("/games/New.Game.exe"));
        // The cover was not touched in the editor, so its old value has to move to the new key.
        QCOMPARE(config->value(kManualAddGameList, "New.Game/coverPath", {}).toString(), QString("/c.png"));
    }
};

// Supplies main() with the application object that widgets need. The include of the moc file has
// to stay below it, because a class with Q_OBJECT declared in a .cpp file gets its meta-object
// code that way.
QTEST_MAIN(TestMyGames)
#include "tst_mygames.moc"
