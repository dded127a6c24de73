/*
 * Runs the utility functions against real files, settings and processes: the stored client UUID,
 * whole-file reads and writes, unique file names, package versions, date text and ending a process
 * by name. Each test gets its own application directory, and ConfigManager is reset before and
 * after it because it is one shared instance. The file tests mostly check what must stay untouched
 * when a write is refused or fails.
 */
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "platform/ProcessControl.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using kelto::test::TestAppDir;
namespace utils = kelto::utils;

class TestCommonUtils : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppDir> m_app;

    // Opens the settings anew on each call. The temporary is destroyed at the end of the calling
    // statement, which writes its changes out, so a remove() is on disk before the next line runs.
    static QSettings uuidStore()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kelto", "Kelto Lumra");
    }

private slots:
    void init()
    {
        m_app = std::make_unique<TestAppDir>();
        ConfigManager::instance()->resetForTesting();
    }
    // ConfigManager lets go of its files before the directory that holds them is removed.
    void cleanup()
    {
        ConfigManager::instance()->resetForTesting();
        m_app.reset();
    }

    void clientUuidIsCreatedOnceAndKept()
    {
        // Starts from no stored value, so that the next call has to create one.
        uuidStore().remove("clientUUID");
        const QString first = utils::generateClientUUID();
        // The fixed 4 opening the third group is the version digit of a random UUID.
        QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$")
                     .match(first).hasMatch(),
                 qPrintable(first));
        QCOMPARE(utils::generateClientUUID(), first);
        QCOMPARE(utils::readClientUUID(), first);
        // The store lives under the test's own XDG_CONFIG_HOME, in a store of its own.
        QVERIFY(uuidStore().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(QFile(uuidStore().fileName()).exists());

        // With the stored value gone a new UUID is made, so the equal results above came from the
        // store and not from something remembered in the process.
        uuidStore().remove("clientUUID");
        const QString second = utils::generateClientUUID();
        QVERIFY(second != first);
        QCOMPARE(utils::generateClientUUID(), second);
    }

    void storedUuidIsReturnedTrimmed()
    {
        // The stored text has spaces before it and a space and tab after it; callers get the bare
        // UUID, and a non-empty stored value is not replaced by a new one.
        QVERIFY(utils::writeClientUUID("  0f0e0d0c-0b0a-4908-8706-050403020100 \t"));
        QCOMPARE(utils::generateClientUUID(), QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100"));
    }

    void writeAndReadFileBytes()
    {
        const QString path = m_app->filePath("deep/er/file.bin");
        // Empty content is refused before anything is created, and so is an empty path. A caller
        // therefore cannot use this function to make or empty a file.
        QVERIFY(!utils::writeFileBytes(QByteArray(), path));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!utils::writeFileBytes("x", QString()));
        // The folders "deep/er" do not exist yet; the write creates them.
        QVERIFY(utils::writeFileBytes("hello", path));
        QCOMPARE(utils::readFileBytes(path), QByteArray("hello"));
        // A shorter write must replace the whole file: "h" over "hello" reads back as "h", not
        // "hello".
        QVERIFY(utils::writeFileBytes("h", path));
        QCOMPARE(utils::readFileBytes(path), QByteArray("h"));
        // A missing file reads as empty bytes. As empty content is never written, callers of these
        // two functions seldom need to tell the cases apart.
        QVERIFY(utils::readFileBytes(m_app->filePath("missing")).isEmpty());
    }

    // A write that fails part-way (the file may not grow that far) is
    // reported and leaves the old file whole, beside no temporary file.
    void failedWriteKeepsTheOldFile()
    {
        const QString path = m_app->filePath("kept/file.bin");
        QVERIFY(utils::writeFileBytes("old content", path));
        // The content is 65536 bytes and the limit 4096, so the write starts well and fails on the
        // way. The result is optional so that a run giving no answer is not mistaken for a
        // reported failure.
        const std::optional<bool> written = kelto::test::runWithFileSizeLimit(
            4096, [&] { return utils::writeFileBytes(QByteArray(64 * 1024, 'x'), path); });
        QVERIFY(written.has_value());
        QVERIFY(!*written);
        QCOMPARE(utils::readFileBytes(path), QByteArray("old content"));
        QCOMPARE(QDir(m_app->filePath("kept")).entryList(QDir::Files), QStringList{"file.bin"});
    }

    // The name is this application directory's executable: the same name
    // installed elsewhere keeps running.
    void killProcessByNameEndsOnlyOurCopy()
    {
        const QString name = QStringLiteral("kelto-companion");
        QTemporaryDir elsewhere;
        QProcess ours;
        QProcess theirs;
        // Two copies of one program under the same name, differing only in their folder, so only
        // the full path can tell them apart.
        for (const QString &folder : {m_app->path(), elsewhere.path()}) {
            QVERIFY(QFile::copy(QFileInfo("/bin/sleep").canonicalFilePath(), folder + "/" + name));
            QVERIFY(QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::ExeOwner));
        }
        // Sleeping for 60 seconds keeps both alive well past the checks, so one that ends early
        // was ended by the call.
        ours.start(m_app->filePath(name), {"60"});
        theirs.start(elsewhere.filePath(name), {"60"});
        QVERIFY(ours.waitForStarted(5000) && theirs.waitForStarted(5000));

        QVERIFY(utils::killProcessByName(name, 5000));
        // Waiting also reaps our child, so it does not linger as a finished process.
        QVERIFY(ours.waitForFinished(5000));
        // Exactly one process still runs from the other folder, and it is the one started here.
        QCOMPARE(kelto::platform::findProcessesByExecutable(elsewhere.filePath(name)),
                 QList<qint64>{theirs.processId()});
        theirs.kill();
        QVERIFY(theirs.waitForFinished(5000));
    }

    // Only files are replaced: a device stays the device it is.
    void deviceIsNoTarget()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        // Writes to this device fail for lack of space, so false is due in any case. The check
        // after it matters for a run with enough rights to rename a file over the device.
        QVERIFY(!utils::writeFileBytes(QByteArray(64 * 1024, 'x'), "/dev/full"));
        QVERIFY(!QFileInfo("/dev/full").isFile());
    }

    // A link is not written through.
    void linkIsNoTarget()
    {
        const QString outside = m_app->filePath("outside.bin");
        const QString link = m_app->filePath("link.bin");
        QVERIFY(utils::writeFileBytes("old", outside));
        QVERIFY(QFile::link(outside, link));
        // Three things must hold: the write is refused, the file behind the link keeps its
        // content, and the link is not replaced by a plain file.
        QVERIFY(!utils::writeFileBytes("new", link));
        QCOMPARE(utils::readFileBytes(outside), QByteArray("old"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // A UUID goes in before the last dot, and the folder is dropped: "/a/b/my.shot.v2.jpeg"
    // becomes "my.shot.v2_", the UUID, then ".jpeg". Without a dot the UUID ends the name.
    void makeUniqueFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("no dot") << "/tmp/avatar" << "avatar_" << "";
        QTest::newRow("suffix") << "C:/x/shot.png" << "shot_" << ".png";
        QTest::newRow("several dots") << "/a/b/my.shot.v2.jpeg" << "my.shot.v2_" << ".jpeg";
        QTest::newRow("bare name") << "a.b" << "a_" << ".b";
    }
    void makeUniqueFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString first = utils::makeUniqueFileName(path);
        const QString second = utils::makeUniqueFileName(path);
        QVERIFY(first != second);
        // Anchored at both ends, so a folder left in the result would fail. The fixed parts are
        // escaped because their dots would otherwise match any character.
        const QRegularExpression form("^" + QRegularExpression::escape(before)
                                      + "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"
                                      + QRegularExpression::escape(after) + "$");
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    }

    void packageVersion()
    {
        // Values for an unregistered name are dropped by ConfigManager, so this has to come before
        // the first write.
        kelto::test::registerSettingsFiles({kelto::settings::kAppVersionInfo});
        QCOMPARE(utils::packageVersion("com.kelto.plugin.never"), QString());
        // Dots in a package name become underscores in the key: "com.kelto.plugin.wheel" is read
        // from "com_kelto_plugin_wheel_versionNumber". An unknown package gives an empty string.
        ConfigManager::instance()->setValue("AppVersionInfo",
                                            "Info/com_kelto_plugin_wheel_versionNumber", "2.1.0");
        QCOMPARE(utils::packageVersion("com.kelto.plugin.wheel"), QStringLiteral("2.1.0"));
        // Stores number and display name under two keys; packageVersion reads back only the
        // number.
        utils::recordPackageVersion("com.kelto.plugin.yoke", "3.0.0", "V3.0.0");
        QCOMPARE(utils::packageVersion("com.kelto.plugin.yoke"), QStringLiteral("3.0.0"));
        QCOMPARE(ConfigManager::instance()->value("AppVersionInfo", "Info/com_kelto_plugin_yoke_versionName").toString(),
                 QStringLiteral("V3.0.0"));
    }

    void formatDateTimeIsEnglish()
    {
        // A Chinese default locale would give Chinese day and month names if the function relied
        // on it.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7));
        // With AP in the format, hh counts in twelve hours, so 14:07 becomes 02:07 PM.
        QCOMPARE(utils::formatDateTime(when, "dddd, MMMM d yyyy hh:mm AP"),
                 QStringLiteral("Tuesday, March 5 2024 02:07 PM"));
        // The default locale belongs to the whole process and would otherwise affect later tests.
        QLocale::setDefault(QLocale::c());
    }

};

QTEST_MAIN(TestCommonUtils)
#include "tst_commonutils.moc"
