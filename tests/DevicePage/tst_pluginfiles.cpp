// Plug-in files on disk: naming, the signed install, and which installed
// library may be loaded.
#include "DevicePage/devices/PluginFiles.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/PluginUid.h"
#include "platform/SignatureVerifier.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSigningKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace dp = kelto::devicepage;
namespace utils = kelto::utils;
using kelto::platform::SignatureVerifier;
using kelto::test::readAll;
using kelto::test::writeAll;

namespace {
// recordVersion spells this uid out with underscores in its key, so the two must be changed
// together.
const QString kUid = QStringLiteral("com.kelto.plugin.wheel");
const QString kVersion = QStringLiteral("1.2.0");
} // namespace

// Each test works in a temporary app folder with its own signing key. installSignedFile writes a
// library and its .sig, and isLoadablePlugin later decides from those files and the recorded
// version whether the library may be loaded.
class TestPluginFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<kelto::test::TestAppDir> m_app;
    // One key serves the whole run; init hands its public half to the verifier before each test.
    kelto::test::TestSigningKey m_key;

    // Stands in for the version an install would leave behind. The key is fixed, so it works for
    // kUid only.
    void recordVersion(const QString &version)
    {
        ConfigManager::instance()->setValue("AppVersionInfo", "Info/com_kelto_plugin_wheel_versionNumber", version);
    }

private slots:
    // QtTest runs this before each data row too, so files and versions left by one row cannot
    // decide the next.
    void init()
    {
        m_app = std::make_unique<kelto::test::TestAppDir>();
        ConfigManager::instance()->resetForTesting();
        ConfigManager::instance()->addConfig("AppVersionInfo", "config/AppVersionInfo.ini");
        SignatureVerifier::setPublicKeyForTesting(m_key.publicKeyBase64());
    }
    // Runs after a failed test as well. The test key and the configuration are process-wide, so
    // they are reset here rather than left to the fixture's destructor.
    void cleanup()
    {
        SignatureVerifier::setPublicKeyForTesting({});
        ConfigManager::instance()->resetForTesting();
        m_app.reset();
    }

    void naming_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("dotted") << "com.kelto.plugin.a.b" << true << "com_kelto_plugin_a_b.so";
        QTest::newRow("single") << "plugin" << true << "plugin.so";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("slash") << "com/kelto" << false << "";
        QTest::newRow("backslash") << "com\\kelto" << false << "";
        // Two dots in a row are refused even without a separator, while single dots are fine.
        QTest::newRow("dot dot") << "com..kelto" << false << "";
        QTest::newRow("parent") << ".." << false << "";
        QTest::newRow("escape") << "../../etc" << false << "";
    }
    void naming()
    {
        QFETCH(QString, uid);
        QFETCH(bool, safe);
        QFETCH(QString, fileName);
        QCOMPARE(utils::isSafePluginUid(uid), safe);
        QCOMPARE(utils::pluginDllFileName(uid), fileName);
        if (safe) {
            QCOMPARE(dp::pluginDllPath(uid), m_app->path() + "/devicePlugins/" + uid + "/" + fileName);
            // Taking the last three characters off removes ".so": plugin.so becomes plugin.png.
            QCOMPARE(dp::pluginCoverFileName(uid), fileName.chopped(3) + ".png");
            QVERIFY(!dp::pluginDllExists(uid));
            // These bytes are not a real library. pluginDllExists tells only whether the file is
            // there, not whether it may be loaded.
            QVERIFY(utils::writeFileBytes("ELF", dp::pluginDllPath(uid)));
            QVERIFY(dp::pluginDllExists(uid));
        } else {
            // An unsafe uid gives an empty path, so callers must check for that before using the
            // result.
            QVERIFY(dp::pluginDllPath(uid).isEmpty());
            QVERIFY(dp::pluginCoverFileName(uid).isEmpty());
            QVERIFY(!dp::pluginDllExists(uid));
        }
    }

    void installWritesThePair()
    {
        const QString dll = dp::pluginDllPath(kUid);
        // The signature covers uid, version and content together; changing any one of them makes
        // it invalid.
        const QByteArray signature = m_key.signPackage(kUid, kVersion, "v2");
        QString error;
        QVERIFY2(dp::installSignedFile({kUid, kVersion, "v2", signature}, dll, &error), qPrintable(error));
        QCOMPARE(readAll(dll), QByteArray("v2"));
        QCOMPARE(readAll(dll + ".sig"), signature);
        // The load check compares the signature with the version in the configuration, so the
        // version has to be recorded before asking.
        recordVersion(kVersion);
        QVERIFY(dp::isLoadablePlugin(kUid, &error));
    }

    // Refused installs write nothing; a failed write puts the old signature back.
    void installRefusals()
    {
        const QString dll = dp::pluginDllPath(kUid);
        QVERIFY(writeAll(dll, "v1"));
        QVERIFY(writeAll(dll + ".sig", "old signature"));
        QString error;
        // The signature is genuine but made for 1.2.0, while the install claims 9.9.9.
        QVERIFY(!dp::installSignedFile({kUid, "9.9.9", "v2", m_key.signPackage(kUid, kVersion, "v2")}, dll, &error));
        // Empty content is refused even with a matching signature. The error pointer may be left
        // out.
        QVERIFY(!dp::installSignedFile({kUid, kVersion, QByteArray(), m_key.signPackage(kUid, kVersion, "")}, dll));
        // Signatures are written, the library is not.
        const dp::FileWriter failSecond = [](const QByteArray &content, const QString &path) {
            // For the library path the && stops before writing and returns false. Paths ending in
            // .sig are written for real, so this writer does not stand in the way of restoring the
            // old signature.
            return path.endsWith(".sig") && utils::writeFileBytes(content, path);
        };
        QVERIFY(!dp::installSignedFile({kUid, kVersion, "v2", m_key.signPackage(kUid, kVersion, "v2")}, dll, &error,
                                       failSecond));
        // Both halves must be the old ones. The old library beside the new signature would be a
        // pair that no longer matches.
        QCOMPARE(readAll(dll), QByteArray("v1"));
        QCOMPARE(readAll(dll + ".sig"), QByteArray("old signature"));
    }

    // The setup text selects the branch in loadable, so a new name needs its own handling there or
    // it is treated as a plain signed install.
    void loadable_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("loadable");
        QTest::newRow("signed, version recorded") << "signed" << true;
        QTest::newRow("no signature beside it") << "unsigned" << false;
        QTest::newRow("signed for another version") << "old version" << false;
        QTest::newRow("signed for another plug-in") << "other uid" << false;
        QTest::newRow("no version recorded") << "no version" << false;
        QTest::newRow("library is a link out") << "library link" << false;
        QTest::newRow("plug-in folder is a link out") << "folder link" << false;
        QTest::newRow("devicePlugins is a link out") << "root link" << false;
        QTest::newRow("library is a FIFO") << "fifo" << false;
    }
    void loadable()
    {
        QFETCH(QString, setup);
        QFETCH(bool, loadable);
        const QString dll = dp::pluginDllPath(kUid);
        const QString folder = QFileInfo(dll).absolutePath();
        // This copy has a valid signature for the right uid and version. The link rows can
        // therefore fail only because the path leads outside the app folder.
        QTemporaryDir outside; // a signed copy somewhere else
        // The folder layout is the same as in the app folder, so linking devicePlugins as a whole
        // still leads to a file of the right name.
        const QString outsideDll = outside.filePath("devicePlugins/" + kUid + "/" + QFileInfo(dll).fileName());
        QVERIFY(writeAll(outsideDll, "lib"));
        QVERIFY(writeAll(outsideDll + ".sig", m_key.signPackage(kUid, kVersion, "lib")));
        recordVersion(kVersion);

        if (setup == "library link") {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link(outsideDll, dll));
            // The signature beside the link is a real file and matches the bytes behind the link,
            // which leaves the link itself as the reason to refuse.
            QVERIFY(writeAll(dll + ".sig", m_key.signPackage(kUid, kVersion, "lib")));
        } else if (setup == "folder link") {
            // Only the parent is created. The link takes the place of the plug-in folder and could
            // not be made if that already existed.
            QVERIFY(QDir().mkpath(m_app->filePath("devicePlugins")));
            QVERIFY(QFile::link(QFileInfo(outsideDll).absolutePath(), folder));
        } else if (setup == "root link") {
            QVERIFY(QFile::link(outside.filePath("devicePlugins"), m_app->filePath("devicePlugins")));
        } else if (setup == "fifo") {
            QVERIFY(QDir().mkpath(folder));
            // An ordinary blocking open of a FIFO waits for a writer, so the check has to look at
            // the file type before reading. The signature matches empty content, so it is not an
            // obvious mismatch.
            QCOMPARE(::mkfifo(QFile::encodeName(dll).constData(), 0600), 0);
            QVERIFY(writeAll(dll + ".sig", m_key.signPackage(kUid, kVersion, "")));
        } else {
            QVERIFY(writeAll(dll, "lib"));
            // Only the uid or the version differs from a good signature, never both, so each row
            // tests one part of what is signed.
            const QString id = setup == "other uid" ? QStringLiteral("com.kelto.plugin.pedal") : kUid;
            const QString version = setup == "old version" ? QStringLiteral("1.1.0") : kVersion;
            if (setup != "unsigned")
                QVERIFY(writeAll(dll + ".sig", m_key.signPackage(id, version, "lib")));
            if (setup == "no version")
                ConfigManager::instance()->remove("AppVersionInfo", "Info/com_kelto_plugin_wheel_versionNumber");
        }
        QString reason;
        QCOMPARE(dp::isLoadablePlugin(kUid, &reason), loadable);
        // A reason must be given exactly when the plug-in is refused: loadable with a reason fails
        // here, and so does refused without one.
        QVERIFY2(loadable == reason.isEmpty(), qPrintable(reason));
    }
};

QTEST_GUILESS_MAIN(TestPluginFiles)
#include "tst_pluginfiles.moc"
