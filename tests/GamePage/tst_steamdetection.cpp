// Finding the catalogue games in the user's Steam libraries.
#include "GamePage/CGameListItem.h"
#include "GamePage/games/FlightGames.h"
#include "GamePage/games/SteamLibrary.h"
#include "platform/SteamPaths.h"
#include "tests/GamePage/GamePageTestEnv.h"
#include "tests/support/TestFiles.h"

#include <QtTest>

#include <memory>

using namespace kelto::games;

namespace {
QString tileImage(const QString &key)
{
    return kGameListImages.at(kFlightGameKeys.indexOf(key));
}

QByteArray registryNaming(const QString &steamPath)
{
    return "\"Registry\" { \"HKCU\" { \"Software\" { \"Valve\" { \"Steam\" { \"SteamPath\" \""
           + steamPath.toUtf8() + "\" } } } } }\n";
}

// Blocks nested far deeper than any Steam file, all closed again.
QByteArray deepBlocks()
{
    constexpr int kLevels = 100000;
    return QByteArray("\"a\" {\n").repeated(kLevels) + QByteArray("}\n").repeated(kLevels);
}

// Puts a Steam file in place as `kind`, holding `valid` where it can hold
// anything: code that still read it would take its value.
std::unique_ptr<kelto::test::FifoWithWriter> placeHostile(const QString &kind, const QString &path,
                                                          const QByteArray &valid)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == "fifo")
        return std::make_unique<kelto::test::FifoWithWriter>(path, valid);
    if (kind == "link to /dev/zero") {
        QFile::link("/dev/zero", path);
    } else if (kind == "huge") {
        kelto::test::writeFile(path, valid);
        QFile(path).resize(100 * 1024 * 1024); // sparse: costs no disk
    } else if (kind == "deeply nested") {
        kelto::test::writeFile(path, deepBlocks() + valid);
    }
    return nullptr;
}
} // namespace

class TestSteamDetection : public QObject
{
    Q_OBJECT

private slots:
    void steamFolderSearch_data()
    {
        QTest::addColumn<QStringList>("folders");    // under home, created
        QTest::addColumn<QString>("registryValue");  // "" writes no registry.vdf
        QTest::addColumn<QString>("expected");       // under home; "" for none
        QTest::newRow("no Steam") << QStringList{} << "" << "";
        QTest::newRow("registry value wins") << QStringList{"elsewhere/Steam", ".local/share/Steam"}
                                             << "elsewhere/Steam" << "elsewhere/Steam";
        QTest::newRow("registry folder gone") << QStringList{".local/share/Steam"} << "gone/Steam"
                                              << ".local/share/Steam";
        QTest::newRow("no registry: ~/.steam/steam first")
            << QStringList{".steam/steam", ".local/share/Steam"} << "" << ".steam/steam";
        QTest::newRow("no registry: Flatpak")
            << QStringList{".var/app/com.valvesoftware.Steam/.local/share/Steam"} << ""
            << ".var/app/com.valvesoftware.Steam/.local/share/Steam";
    }
    void steamFolderSearch()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, registryValue);
        QFETCH(QString, expected);
        GamePageTestEnv env;
        const QString home = env.home.path();
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(home + "/" + folder));
        if (!registryValue.isEmpty()) {
            // Key names in the letter case some Steam versions write.
            kelto::test::writeFile(home + "/.steam/registry.vdf",
                                   "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n\t\t\"Software\"\n\t\t{\n\t\t\t\"valve\"\n"
                                   "\t\t\t{\n\t\t\t\t\"Steam\"\n\t\t\t\t{\n\t\t\t\t\t\"SourceModInstallPath\"\t\t\"x\"\n"
                                   "\t\t\t\t\t\"SteamPath\"\t\t\""
                                       + (home + "/" + registryValue).toUtf8() + "\"\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
        }
        QCOMPARE(kelto::platform::steamInstallPath(), expected.isEmpty() ? QString() : home + "/" + expected);
    }

    void registryFileWithoutTheValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.vdf");
        // A "SteamPath" outside the Steam key, and a broken tail: no value.
        kelto::test::writeFile(path, "\"Registry\" { \"HKCU\" { \"SteamPath\" \"/wrong\" \"Software\" { \"Valve\" {");
        QCOMPARE(kelto::platform::steamPathFromRegistryFile(path), QString());
        QCOMPARE(kelto::platform::steamPathFromRegistryFile(dir.filePath("missing.vdf")), QString());
    }

    void libraryFoldersInBothLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("relative"); // after the Steam folder itself
        // The current layout names the Steam folder again; app sizes are no folders.
        QTest::newRow("current") << "current" << QStringList{"home/.local/share/Steam", "library2"};
        // The older layout's stats values are no folders either.
        QTest::newRow("older") << "older" << QStringList{"library2"};
    }
    void libraryFoldersInBothLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, relative);
        GamePageTestEnv env;
        env.installSteamTree(layout);
        QStringList expected{env.steamFolder()};
        for (const QString &folder : relative)
            expected << env.root.path() + "/" + folder;
        QCOMPARE(steamLibraryFolders(env.steamFolder()), expected);
        QCOMPARE(steamLibraryFolders(env.root.path() + "/none"), QStringList{env.root.path() + "/none"});
    }

    // Steam's files that are no Steam files: each is skipped at once and
    // logged, and detection goes on as if it were missing.
    void hostileSteamFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        for (const char *file : {"registry.vdf", "libraryfolders.vdf", "manifest"}) {
            for (const char *kind : {"fifo", "link to /dev/zero", "huge", "deeply nested"}) {
                if (QByteArray(file) == "manifest" && QByteArray(kind) == "deeply nested")
                    continue; // a manifest is searched, not parsed into blocks
                QTest::addRow("%s %s", file, kind) << file << kind;
            }
        }
    }
    void hostileSteamFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        GamePageTestEnv env;
        const QString home = env.home.path();
        const QString steam = home + "/.steam/steam";
        QVERIFY(QDir().mkpath(steam + "/steamapps"));
        QVERIFY(QDir().mkpath(home + "/elsewhere"));
        std::unique_ptr<kelto::test::FifoWithWriter> fifo;
        QString path;
        if (file == "registry.vdf") {
            path = home + "/.steam/registry.vdf";
            fifo = placeHostile(kind, path, registryNaming(home + "/elsewhere"));
        } else if (file == "libraryfolders.vdf") {
            path = steam + "/steamapps/libraryfolders.vdf";
            fifo = placeHostile(kind, path, "\"libraryfolders\" { \"0\" {\n\"path\" \"/games/a\"\n} }\n");
        } else {
            path = steam + "/steamapps/appmanifest_2537590.acf";
            fifo = placeHostile(kind, path, "\"AppState\" { \"appid\" \"2537590\" \"name\" \"MSFS 2024\" }\n");
        }
        QVERIFY(!fifo || fifo->isValid());
        QVERIFY(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[Steam\\] 跳过文件 " + QRegularExpression::escape(path) + " : "));

        QCOMPARE(kelto::platform::steamInstallPath(), steam);
        QCOMPARE(steamLibraryFolders(steam), QStringList{steam});
        QCOMPARE(findSteamManifest({steam}, 2537590), QString());
        CGameListItem tile(tileImage("msfs2024"));
        QVERIFY(!tile.detectInstallPaths());
        // Logged once, not at every rebuild of the list.
        QVERIFY(!tile.detectInstallPaths());
    }

    void pathLinesMatchExactly()
    {
        QTemporaryDir dir;
        kelto::test::writeFile(dir.filePath("steamapps/libraryfolders.vdf"),
                               "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/games/a\"\n\t}\n"
                               "\t\"1\"\n\t{\n\t\t\"Path\"\t\t\"/games/b\"\n\t}\n}\n");
        QCOMPARE(steamLibraryFolders(dir.path()), (QStringList{dir.path(), "/games/a"}));
    }

    // Which catalogue games count as installed on the fixture trees.
    void detectionOnFixtureTrees_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("current") << "current";
        QTest::newRow("older") << "older";
    }
    void detectionOnFixtureTrees()
    {
        QFETCH(QString, layout);
        GamePageTestEnv env;
        env.installSteamTree(layout);
        struct Expect
        {
            const char *key;
            QString steam;
        };
        const QList<Expect> expected = {
            {"msfs2020", steamLaunchUrl(1250410)}, // the Steam folder itself
            {"msfs2024", steamLaunchUrl(2537590)}, // only in the second library
            {"xplane11", {}},                      // its manifest names no game
            {"xplane12", {}},                      // listed, manifest missing
            {"p3d", {}},                           // never a Steam game
        };
        for (const Expect &e : expected) {
            CGameListItem tile(tileImage(e.key));
            QCOMPARE(tile.detectInstallPaths(), !e.steam.isEmpty());
            QCOMPARE(tile.steamGamePath(), e.steam);
            QCOMPARE(env.setting(steamGamePathKey(e.key)).toString(), e.steam);
        }

        // Once found, the saved address keeps the game installed after its files are gone.
        QVERIFY(QDir(env.root.path()).removeRecursively());
        CGameListItem again(tileImage("msfs2024"));
        QVERIFY(again.detectInstallPaths());
        QCOMPARE(again.steamGamePath(), steamLaunchUrl(2537590));
    }

    void savedPathsAndKeys()
    {
        GamePageTestEnv env;
        env.setSetting("p3d_customGamePath", "  /games/p3d/Prepar3D.exe \t");
        env.setSetting("xplane11_steamGamePath", "   ");
        CGameListItem p3d(tileImage("p3d"));
        QVERIFY(p3d.detectInstallPaths());
        QCOMPARE(p3d.customGamePath(), QString("/games/p3d/Prepar3D.exe"));
        QCOMPARE(p3d.steamGamePath(), QString());
        CGameListItem blank(tileImage("xplane11"));
        QVERIFY(!blank.detectInstallPaths());

        // A tile whose image names no game reads nothing and is never installed.
        env.setSetting("_customGamePath", "/games/x.exe");
        CGameListItem stray(":/resource/image/GamePage/GameListWidget/gameList_other_4x.png");
        QCOMPARE(stray.gameKey(), QString());
        QVERIFY(!stray.detectInstallPaths());
    }

    void keysAndIdsFromPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("appId");
        QTest::newRow("msfs2020") << tileImage("msfs2020") << "msfs2020" << 1250410u;
        QTest::newRow("xplane12") << tileImage("xplane12") << "xplane12" << 2014780u;
        QTest::newRow("p3d") << tileImage("p3d") << "p3d" << 0u;
        QTest::newRow("case-sensitive") << "gameList_MSFS2024.png" << "" << 0u;
        QTest::newRow("first in table order") << "xplane11_msfs2024" << "msfs2024" << 2537590u;
    }
    void keysAndIdsFromPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(uint, appId);
        QCOMPARE(gameKeyOfPath(path), key);
        QCOMPARE(steamAppIdForGame(path), appId);
    }
};

QTEST_MAIN(TestSteamDetection)
#include "tst_steamdetection.moc"
