/*
 * Exercises the settings store and its JSON helpers against real files in a temporary application
 * directory. A name must be registered with addConfig before values can be kept under it; after
 * that a changed value reaches the disk at once. Many tests therefore read or replace the file
 * directly, as a second program would, and compare that with what the store says. The JSON helpers
 * take paths relative to the same directory and need no registration.
 */
#include "core/ConfigManager.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using kelto::test::TestAppDir;

class TestConfigManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppDir> m_app;
    // The store is a single instance for the whole process, so registrations made in one test
    // would last into the next without the resets below.
    ConfigManager *store() { return ConfigManager::instance(); }

private slots:
    // The new directory is in place before the reset, so anything registered afterwards resolves
    // to a path inside it.
    void init()
    {
        m_app = std::make_unique<TestAppDir>();
        store()->resetForTesting();
    }
    // Resets while the directory still exists, so the store holds no open settings for files that
    // are gone.
    void cleanup()
    {
        store()->resetForTesting();
        m_app.reset();
    }

    void unknownNameIsIgnored()
    {
        // Writing and removing under an unregistered name do nothing, and reading gives the
        // caller's default. The last check makes sure that no file or folder appeared as a side
        // effect.
        store()->setValue("Nope", "Info/x", 1);
        store()->remove("Nope", "Info/x");
        QCOMPARE(store()->value("Nope", "Info/x", QStringLiteral("fallback")).toString(),
                 QStringLiteral("fallback"));
        QVERIFY(!store()->contains("Nope", "Info/x"));
        QVERIFY(store()->allValues("Nope").isEmpty());
        QVERIFY(QDir(m_app->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void writeIsOnDiskAtOnceAndOwnerOnly()
    {
        // The path is relative to the application directory, and the "config" folder is created on
        // the way.
        store()->addConfig("AppSettingInfo", "config/AppSettingInfo.ini");
        store()->setValue("AppSettingInfo", "SystemOption/isCloseToTrayIcon", true);

        // Read the bytes as another process would: not through this process's QSettings cache.
        QFile file(m_app->filePath("config/AppSettingInfo.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains("[SystemOption]") && bytes.contains("isCloseToTrayIcon=true"),
                 bytes.constData());

        // Keeps only the group and other bits and expects none of them, so no other account can
        // list or enter the folder.
        QCOMPARE(QFileInfo(m_app->filePath("config")).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        // Qt reports the current user's rights beside the owner's; these are masked out first.
        // What is left must be exactly read and write for the owner, mode 0600.
        QCOMPARE(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QVERIFY(store()->value("AppSettingInfo", "SystemOption/isCloseToTrayIcon").toBool());
        QVERIFY(store()->contains("AppSettingInfo", "SystemOption/isCloseToTrayIcon"));
        // A key that was never set gives the default, even though its group exists in the file.
        QVERIFY(!store()->value("AppSettingInfo", "SystemOption/isStartToTrayIcon", false).toBool());

        // Given a group instead of a full key, remove() drops the keys below it, and the file
        // shows it at once.
        store()->remove("AppSettingInfo", "SystemOption");
        QVERIFY(!store()->contains("AppSettingInfo", "SystemOption/isCloseToTrayIcon"));
        QVERIFY(!readAllOf(file.fileName()).contains("isCloseToTrayIcon"));
    }

    void unchangedWriteLeavesTheFileAndABatchWritesAll()
    {
        store()->addConfig("AppVersionInfo", "config/AppVersionInfo.ini");
        const QString path = m_app->filePath("config/AppVersionInfo.ini");
        // Every write replaces the file by a rename: a new inode tells a rewrite.
        const auto inode = [&] {
            // Gives 0 when the file cannot be examined, which the first check below rules out, so
            // that two missing files do not count as an unchanged one.
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        store()->setValue("AppVersionInfo", "Info/version", "1.2.0");
        const ino_t written = inode();
        QVERIFY(written != 0);

        // The same value again, once through each write call: neither may touch the file.
        store()->setValue("AppVersionInfo", "Info/version", "1.2.0");
        store()->setValues("AppVersionInfo", {{"Info/version", "1.2.0"}});
        QCOMPARE(inode(), written);

        // One changed and one new key in a single call. Both have to reach the file, and a batch
        // with any difference counts as a change.
        store()->setValues("AppVersionInfo", {{"Info/version", "1.3.0"}, {"Info/env", "prod"}});
        // The new file exists beside the old one until the rename, so the two cannot share an
        // inode number.
        QVERIFY(inode() != written);
        const QByteArray bytes = readAllOf(path);
        QVERIFY2(bytes.contains("version=1.3.0") && bytes.contains("env=prod"), bytes.constData());

        // Another writer changed the key behind this store's back: writing the
        // value this store last saw is a change and must reach the file.
        {
            QFile other(path);
            QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
            other.write("[Info]\nenv=prod\nversion=9.9.9\n");
        }
        // The store last wrote 1.3.0 while the file now says 9.9.9. Comparing with the remembered
        // value alone would skip this write and leave 9.9.9 in place.
        store()->setValue("AppVersionInfo", "Info/version", "1.3.0");
        QVERIFY2(readAllOf(path).contains("version=1.3.0"), readAllOf(path).constData());
    }

    void secondRegistrationKeepsFirstPath()
    {
        store()->addConfig("UserInfo", "config/UserInfo.ini");
        store()->addConfig("UserInfo", "other/place/UserInfo.ini");
        // The parent folder of the second path is still created, although the path itself is not
        // taken up.
        QVERIFY(QFileInfo(m_app->filePath("other/place")).isDir());
        // The value goes to the first path, so later registrations of a name cannot move its
        // settings.
        store()->setValue("UserInfo", "Info/name", "kim");
        QVERIFY(QFileInfo::exists(m_app->filePath("config/UserInfo.ini")));
        QVERIFY(!QFileInfo::exists(m_app->filePath("other/place/UserInfo.ini")));
    }

    void allValuesRereadsTheFile()
    {
        store()->addConfig("AppVersionInfo", "config/AppVersionInfo.ini");
        store()->setValue("AppVersionInfo", "Info/a", "1");
        {
            // A change made by someone else (a new file size) is seen after the re-read.
            QFile file(m_app->filePath("config/AppVersionInfo.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // QSettings tells a changed file by its size and time stamp. The added key makes the
            // file longer, so the change shows even within one tick of the clock.
            file.write("[Info]\na=1\ncom_kelto_plugin_x_versionNumber=2.0.0\n");
        }
        const QMap<QString, QVariant> values = store()->allValues("AppVersionInfo");
        // Keys carry their group, as in "Info/a", and come sorted because the result is a QMap.
        QCOMPARE(values.keys(), QStringList({"Info/a", "Info/com_kelto_plugin_x_versionNumber"}));
        QCOMPARE(values.value("Info/com_kelto_plugin_x_versionNumber").toString(), QStringLiteral("2.0.0"));
    }

    // An array is valid JSON but still gives an empty object, like broken text or an empty file.
    // Callers cannot tell these cases apart, nor from a stored "{}".
    void readJsonGivesObjectsOnly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("expectObject");
        QTest::newRow("object") << QByteArray(R"({"version":"3","list":[1]})") << true;
        QTest::newRow("array") << QByteArray("[1,2,3]") << false;
        QTest::newRow("not json") << QByteArray("{broken") << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    void readJsonGivesObjectsOnly()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, expectObject);
        // The file is written by hand here, without writeJson, so its folder has to be made first.
        QDir().mkpath(m_app->filePath("cache/zh_CN"));
        QFile file(m_app->filePath("cache/zh_CN/pluginCache.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QJsonObject object = store()->readJson("cache/zh_CN/pluginCache.json");
        QCOMPARE(!object.isEmpty(), expectObject);
        if (expectObject)
            QCOMPARE(object.value("version").toString(), QStringLiteral("3"));
    }

    void readJsonOfMissingFileIsEmpty()
    {
        QVERIFY(store()->readJson("cache/en_US/pluginCache.json").isEmpty());
    }

    void readJsonOpensRegularFilesOnly()
    {
        // The pipe offers a valid JSON object, so an empty result comes from refusing what is not
        // a regular file and not from failed parsing. Opening a pipe can also block its reader,
        // which a settings read must not do.
        const kelto::test::FifoWithWriter fifo(m_app->filePath("cache/en_US/pluginCache.json"),
                                               R"({"version":"3"})");
        QVERIFY(fifo.isValid());
        QVERIFY(store()->readJson("cache/en_US/pluginCache.json").isEmpty());
    }

    void writeJsonCreatesFolderAndRoundTrips()
    {
        QJsonObject object{{"version", "7"}, {"rows", QJsonArray{1, 2}}};
        // The folder "cache/en_US" does not exist yet; writeJson creates it, and the nested array
        // has to come back unchanged.
        QVERIFY(store()->writeJson("cache/en_US/pluginCache.json", object));
        QCOMPARE(store()->readJson("cache/en_US/pluginCache.json"), object);
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_app->filePath("cache/en_US")).entryList(QDir::Files),
                 QStringList{"pluginCache.json"});
    }

    void writeJsonReportsFailure()
    {
        // The target is a folder: nothing can be written there.
        QDir().mkpath(m_app->filePath("cache/blocked.json"));
        QVERIFY(!store()->writeJson("cache/blocked.json", QJsonObject{{"a", 1}}));
    }

    // A write that fails part-way (the file may not grow that far) is
    // reported and leaves the old cache whole.
    void failedWriteKeepsTheOldFile()
    {
        const QString relative = QStringLiteral("cache/zh_CN/pluginCache.json");
        const QJsonObject old{{"version", "1"}};
        QVERIFY(store()->writeJson(relative, old));
        // The string alone has 65536 characters, far above the limit of 4096 bytes, so the write
        // cannot finish.
        const QJsonObject large{{"version", "2"}, {"rows", QString(64 * 1024, 'x')}};
        const std::optional<bool> written =
            kelto::test::runWithFileSizeLimit(4096, [&] { return store()->writeJson(relative, large); });
        // Checked before the value is read, since reading an empty optional is undefined.
        QVERIFY(written.has_value());
        QVERIFY(!*written);
        // The old object still parses in full, so the new content was not written over it in
        // place.
        QCOMPARE(store()->readJson(relative), old);
        QCOMPARE(QDir(m_app->filePath("cache/zh_CN")).entryList(QDir::Files), QStringList{"pluginCache.json"});
    }

    void absolutePathCreatesParent()
    {
        // Asking for a path has a side effect: the folders above the file are created, but the
        // file is not, so a caller can open it for writing straight away.
        const QString path = ConfigManager::absolutePath("a/b/c.txt");
        QCOMPARE(path, m_app->path() + "/a/b/c.txt");
        QVERIFY(QFileInfo(m_app->filePath("a/b")).isDir());
        QVERIFY(!QFileInfo::exists(path));
    }

private:
    // Reads from the disk without asking the store, so a check on these bytes cannot be met by a
    // value held only in memory.
    static QByteArray readAllOf(const QString &path)
    {
        return kelto::test::readAll(path);
    }
};

// Settings and JSON need no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestConfigManager)
#include "tst_configmanager.moc"
