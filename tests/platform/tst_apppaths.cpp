// The rule for places code is loaded from or written to: inside a root,
// reached without symbolic links, and (for a file) a regular file.
#include "platform/AppPaths.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using kelto::platform::isRegularFileInside;
using kelto::platform::makeFolderInside;

// Runs the two path functions against real files, links and a FIFO, built afresh in a temporary
// folder for each test or data row. The root sits one level below that folder, so targets outside
// it can really exist next to it. Where creating a folder must be refused, the disk is checked as
// well as the return value.
class TestAppPaths : public QObject
{
    Q_OBJECT

private slots:
    void regularFileInside_data()
    {
        QTest::addColumn<QString>("path"); // relative to the root
        QTest::addColumn<bool>("accepted");
        QTest::newRow("file in a folder") << "lib/a.so" << true;
        // With the root at top/root this resolves to top/outside/a.so, which the test creates, so
        // the refusal is for where the file lies and not for its absence.
        QTest::newRow("escapes with ..") << "lib/../../outside/a.so" << false;
        QTest::newRow("missing") << "lib/none.so" << false;
        QTest::newRow("folder") << "lib" << false;
        QTest::newRow("link to a file inside") << "lib/link.so" << false;
        QTest::newRow("through a linked folder") << "linked/a.so" << false;
        QTest::newRow("FIFO") << "lib/fifo" << false;
        QTest::newRow("the root itself") << "." << false;
    }
    void regularFileInside()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QTemporaryDir top;
        const QString root = top.filePath("root");
        QVERIFY(kelto::test::writeAll(root + "/lib/a.so", "x"));
        QVERIFY(kelto::test::writeAll(top.filePath("outside/a.so"), "x"));
        QVERIFY(QFile::link(root + "/lib/a.so", root + "/lib/link.so"));
        QVERIFY(QFile::link(root + "/lib", root + "/linked"));
        QCOMPARE(::mkfifo(QFile::encodeName(root + "/lib/fifo").constData(), 0600), 0);
        QString reason;
        // The path is joined as plain text, so the ".." and "." rows arrive unresolved.
        QCOMPARE(isRegularFileInside(root + "/" + path, root, &reason), accepted);
        // Holds both ways: an accepted path leaves reason empty, a refused one must fill it.
        QVERIFY2(accepted == reason.isEmpty(), qPrintable(reason));
    }

    void rootThatIsALinkIsRefused()
    {
        QTemporaryDir top;
        QVERIFY(kelto::test::writeAll(top.filePath("real/a.so"), "x"));
        QVERIFY(QFile::link(top.filePath("real"), top.filePath("root")));
        // real/a.so is a regular file, so only the link at the root itself gives grounds to
        // refuse.
        QVERIFY(!isRegularFileInside(top.filePath("root/a.so"), top.filePath("root")));
    }

    void makesFoldersButNeverThroughALink()
    {
        QTemporaryDir top;
        const QString root = top.filePath("root");
        QVERIFY(QDir().mkpath(root));
        QVERIFY(makeFolderInside(root + "/a/b", root));
        QVERIFY(QDir(root + "/a/b").exists());
        QVERIFY(makeFolderInside(root + "/a/b", root)); // already there

        QVERIFY(QDir().mkpath(top.filePath("outside")));
        QVERIFY(QFile::link(top.filePath("outside"), root + "/out"));
        QString reason;
        QVERIFY(!makeFolderInside(root + "/out/c", root, &reason));
        QVERIFY(reason.contains("symbolic link"));
        // The link's target exists, so a creation that followed it would show up here.
        QVERIFY(!QDir(top.filePath("outside/c")).exists());
        QVERIFY(!makeFolderInside(top.filePath("elsewhere"), root));
        QVERIFY(!QDir(top.filePath("elsewhere")).exists());
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
