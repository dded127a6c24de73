// Installing the plug-ins that the updater staged in tmp.
#include "app/StagedPluginInstaller.h"
#include "core/ConfigManager.h"
#include "platform/SignatureVerifier.h"
#include "tests/support/TestSigningKey.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kelto::platform::SignatureVerifier;
using kelto::test::TestAppDir;
using kelto::test::TestSigningKey;

namespace {
// The staged file's name is the uid with its dots written as underscores: com.kelto.wheel becomes
// com_kelto_wheel.so. The two constants must keep matching, since the installer derives the
// plug-in's folder from the file name.
const QString kUid = QStringLiteral("com.kelto.wheel");
const QString kFile = QStringLiteral("com_kelto_wheel.so");
const QString kVersion = QStringLiteral("2.0.0"); // what the updater recorded before the restart

using kelto::test::readAll;
using kelto::test::writeAll;
} // namespace

// Every test builds a throw-away application directory, stages files in it, runs the installer on
// it and then looks at what lies on disk. The config singleton and the pinned public key are
// process-wide, so init() and cleanup() set and reset them around each test and each data row.
class TestStagedPlugins : public QObject
{
    Q_OBJECT

private:
    // One key pair serves all tests. init() pins its public half, so what this key signs is
    // accepted as long as uid, version and bytes match too.
    TestSigningKey m_key;

    QString staged(const TestAppDir &dir, const QString &name = kFile) const
    {
        return dir.filePath("tmp/" + name);
    }
    QString installed(const TestAppDir &dir) const
    {
        return dir.filePath("devicePlugins/" + kUid + "/" + kFile);
    }
    // Puts a plug-in in tmp as the updater would leave it. A null signature means "sign it
    // properly with m_key"; an empty but non-null one is written as it is. A QVERIFY that fails
    // here marks the test as failed but returns only from this helper, so the caller still goes
    // on.
    void stage(const TestAppDir &dir, const QByteArray &bytes, bool withMarker = true,
               const QByteArray &signature = {}) const
    {
        ConfigManager *config = ConfigManager::instance();
        config->resetForTesting();
        config->addConfig("AppVersionInfo", "config/AppVersionInfo.ini");
        // The signature covers the version as well as the bytes, and this recorded value is what
        // it is held against: a package signed for 1.0.0 is refused while 2.0.0 stands here.
        config->setValue("AppVersionInfo", "Info/com_kelto_wheel_versionNumber", kVersion);
        QVERIFY(writeAll(staged(dir), bytes));
        QVERIFY(writeAll(staged(dir) + ".sig",
                         signature.isNull() ? m_key.signPackage(kUid, kVersion, bytes) : signature));
        // Without the marker the installer leaves the staged files where they are.
        if (withMarker)
            QVERIFY(writeAll(dir.filePath("tmp/hasNewVersion"), "1"));
    }

private slots:
    void init()
    {
        QVERIFY(m_key.isValid());
        SignatureVerifier::setPublicKeyForTesting(m_key.publicKeyBase64());
    }
    // QtTest runs this after a failed test too, so a blank key pinned by one row does not reach
    // the next.
    void cleanup()
    {
        SignatureVerifier::setPublicKeyForTesting({});
        ConfigManager::instance()->resetForTesting();
    }

    // Everything from the first dot on is dropped before underscores turn into dots, so a_b.1.2.so
    // loses ".1.2.so" and gives a.b.
    void uidOfStagedFile()
    {
        QCOMPARE(StagedPluginInstaller::uidOfStagedFile("com_kelto_wheel.so"), QString("com.kelto.wheel"));
        QCOMPARE(StagedPluginInstaller::uidOfStagedFile("a_b.1.2.so"), QString("a.b"));
    }

    // Having nothing to install counts as success, and no folder is created on the way.
    void nothingToDo()
    {
        TestAppDir noTmp;
        QVERIFY(StagedPluginInstaller(noTmp.path()).run());
        QVERIFY(!QDir(noTmp.filePath("devicePlugins")).exists());

        // A staged library alone is not enough: with no marker it is neither installed nor
        // removed.
        TestAppDir noMarker;
        stage(noMarker, "v2", /*withMarker=*/false);
        QVERIFY(StagedPluginInstaller(noMarker.path()).run());
        QVERIFY(QFile::exists(staged(noMarker)));
        QVERIFY(!QFile::exists(installed(noMarker)));
    }

    void markerWithoutPluginsIsRemoved()
    {
        TestAppDir dir;
        QVERIFY(writeAll(dir.filePath("tmp/hasNewVersion"), "1"));
        QVERIFY(writeAll(dir.filePath("tmp/KeltoLumraSetup.run"), "installer"));
        QVERIFY(StagedPluginInstaller(dir.path()).run());
        QVERIFY(!QFile::exists(dir.filePath("tmp/hasNewVersion")));
        QVERIFY(QFile::exists(dir.filePath("tmp/KeltoLumraSetup.run"))); // not a plug-in: left alone
    }

    void freshInstall()
    {
        TestAppDir dir;
        stage(dir, "v1");
        QVERIFY(StagedPluginInstaller(dir.path()).run());
        QCOMPARE(readAll(installed(dir)), QByteArray("v1"));
        // The signature comes along, so the library passes its load-time check.
        QCOMPARE(readAll(installed(dir) + ".sig"), m_key.signPackage(kUid, kVersion, "v1"));
        QVERIFY(!QFile::exists(installed(dir) + ".update.bak"));
        QVERIFY(!QFile::exists(staged(dir)));
        QVERIFY(!QFile::exists(staged(dir) + ".sig"));
        QVERIFY(!QFile::exists(dir.filePath("tmp/hasNewVersion")));
    }

    // Two updates in a row leave one backup: of the version replaced last.
    void replaceKeepsOneBackup()
    {
        TestAppDir dir;
        QVERIFY(writeAll(installed(dir), "v1"));
        stage(dir, "v2");
        QVERIFY(StagedPluginInstaller(dir.path()).run());
        // The first run used up the staged file and the marker, so both are put in place again.
        // The backup is v1 after the first run and v2 after the second.
        stage(dir, "v3");
        QVERIFY(StagedPluginInstaller(dir.path()).run());
        QCOMPARE(readAll(installed(dir)), QByteArray("v3"));
        QCOMPARE(readAll(installed(dir) + ".sig"), m_key.signPackage(kUid, kVersion, "v3"));
        QCOMPARE(readAll(installed(dir) + ".update.bak"), QByteArray("v2"));
    }

    // A plug-in folder that is a link out of the application directory is
    // never written through, and nothing is renamed there.
    void linkedPluginFolderIsRefused()
    {
        TestAppDir dir;
        QTemporaryDir outside; // not a TestAppDir: that would become the application directory
        QVERIFY(writeAll(outside.filePath(kFile), "theirs"));
        QVERIFY(QDir().mkpath(dir.filePath("devicePlugins")));
        // The second argument is the link that is made, the first is where it points. The
        // plug-in's folder thus resolves to a place outside the application directory.
        QVERIFY(QFile::link(outside.path(), dir.filePath("devicePlugins/" + kUid)));
        stage(dir, "v2");
        QVERIFY(!StagedPluginInstaller(dir.path()).run());
        // Hidden files are listed as well, so a signature, a backup or a dot-named temporary file
        // left in the foreign folder would show up.
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kFile});
        QCOMPARE(readAll(outside.filePath(kFile)), QByteArray("theirs"));
        QVERIFY(QFile::exists(staged(dir)));
    }

    // The old version has to be moved aside before the new one is written; when that fails, the
    // run reports failure and changes neither the installed nor the staged library. The marker
    // still goes, so the next start does not try again by itself.
    void backupRenameFailsLeavesEverything()
    {
        TestAppDir dir;
        QVERIFY(writeAll(installed(dir), "v1"));
        // A non-empty folder in the backup's place can be neither removed as
        // a file nor renamed over, whoever runs the test.
        QVERIFY(writeAll(installed(dir) + ".update.bak/keep", "x"));
        stage(dir, "v2");
        QVERIFY(!StagedPluginInstaller(dir.path()).run());
        QCOMPARE(readAll(installed(dir)), QByteArray("v1"));
        QVERIFY(QFile::exists(staged(dir)));
        QVERIFY(!QFile::exists(dir.filePath("tmp/hasNewVersion")));
    }

    // By the time the write fails, v1 has already become the backup. Recovery must replace the
    // half-written file with it, which also uses the backup up.
    void failedCopyRestoresTheBackup()
    {
        TestAppDir dir;
        QVERIFY(writeAll(installed(dir), "v1"));
        stage(dir, "v2");
        StagedPluginInstaller installer(dir.path());
        installer.setFileWriterForTesting([](const QByteArray &, const QString &path) {
            writeAll(path, "half"); // a partial file is left, then the write fails
            return false;
        });
        QVERIFY(!installer.run());
        QCOMPARE(readAll(installed(dir)), QByteArray("v1"));
        QVERIFY(!QFile::exists(installed(dir) + ".sig")); // it had none
        QVERIFY(!QFile::exists(installed(dir) + ".update.bak"));
        QVERIFY(QFile::exists(staged(dir)));
    }

    // The test stages the bytes "v2" as version 2.0.0, and each row breaks one condition of
    // acceptance. QtTest builds the rows before init() runs, so they may use m_key, which is made
    // with the test object.
    void unsignedOrBadlySignedIsRefused_data()
    {
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("pinKey");
        TestSigningKey stranger;
        QTest::newRow("signed by another key") << stranger.signPackage(kUid, kVersion, "v2") << true;
        QTest::newRow("signature of other bytes") << m_key.signPackage(kUid, kVersion, "v3") << true;
        QTest::newRow("signed for another plug-in") << m_key.signPackage("com.kelto.pedal", kVersion, "v2") << true;
        QTest::newRow("signed for an older version") << m_key.signPackage(kUid, "1.0.0", "v2") << true;
        QTest::newRow("bare bytes signed") << m_key.signBase64("v2") << true;
        // Not null, so stage() does not put a good signature in its place.
        QTest::newRow("no signature") << QByteArray("") << true;
        // The signature itself is good here; the missing key alone must lead to refusal.
        QTest::newRow("build without a pinned key") << m_key.signPackage(kUid, kVersion, "v2") << false;
    }

    void unsignedOrBadlySignedIsRefused()
    {
        QFETCH(QByteArray, signature);
        QFETCH(bool, pinKey);
        // init() has pinned the good key for this row already, so it is overridden here, before
        // the installer runs.
        if (!pinKey)
            SignatureVerifier::setPublicKeyForTesting(QByteArray(" ")); // blank: nothing pinned
        TestAppDir dir;
        QVERIFY(writeAll(installed(dir), "v1"));
        stage(dir, "v2", true, signature);
        // stage() has written an empty signature file; removing it makes the row about a file that
        // is not there.
        if (signature.isEmpty())
            QFile::remove(staged(dir) + ".sig");
        QVERIFY(!StagedPluginInstaller(dir.path()).run());
        QCOMPARE(readAll(installed(dir)), QByteArray("v1"));
        QVERIFY(!QFile::exists(installed(dir) + ".update.bak"));
        QVERIFY(!QFile::exists(dir.filePath("tmp/hasNewVersion")));
    }
};

// Only files and settings are involved, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestStagedPlugins)
#include "tst_stagedplugins.moc"
