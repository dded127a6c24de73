// A plug-in update from download to its place: the update dialog stages it
// against the stand-in, and the next start installs it into devicePlugins
// with the signature beside it, where the loader accepts it.
#include "SettingsPage/CAppUpdateWidget.h"
#include "SettingsPage/UpdateStaging.h"
#include "app/StagedPluginInstaller.h"
#include "CommonWidget/CUpdateButton.h"
#include "DevicePage/devices/PluginFiles.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "platform/SignatureVerifier.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSigningKey.h"

#include <QToolButton>
#include <QtTest>

using kelto::test::ScriptedReply;

// Runs both halves of an update in one process: the dialog downloads and stages the library, then
// StagedPluginInstaller, called directly, plays the next start.
class TestStagedUpdate : public QObject
{
    Q_OBJECT

private slots:
    void stagedPluginIsInstalledAtTheNextStart()
    {
        kelto::test::TestSigningKey key;
        QVERIFY(key.isValid());
        // Set before the download and kept until the loader check, since the package is signed
        // with this temporary key.
        kelto::platform::SignatureVerifier::setPublicKeyForTesting(key.publicKeyBase64());
        kelto::test::WidgetTestEnv env(0);
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kAppVersionInfo});
        kelto::test::StandInServer server;
        QVERIFY(server.listen());

        const QString uid = QStringLiteral("com.kelto.plugin.alpha");
        const QByteArray library = "new alpha library";
        server.setReply("GET", "/files/alpha", ScriptedReply::bytes(library));
        SoftwareUpdateInfo info{server.url("/files/alpha"), "3.0.0", "notes", uid, "Alpha 3", {}};
        // The signature covers the uid, the version and the bytes together, so changing one of
        // them here means signing again.
        info.signature = QString::fromLatin1(key.signPackage(uid, info.to, library));
        // The installed version that the update replaces.
        const QString installed = kelto::devicepage::pluginDllPath(uid);
        kelto::test::writeFile(installed, "old alpha library");

        CAppUpdateWidget dialog;
        dialog.setUpdateInfo({{uid, info}});
        dialog.beginUpdate();
        // The close button marks the end of the download, so isFailed() is asked only afterwards.
        // The dialog is never shown, hence isVisibleTo().
        QVERIFY(QTest::qWaitFor([&] { return dialog.closeButton()->isVisibleTo(&dialog); }, 10000));
        QVERIFY(!dialog.isFailed());

        // The new library must take the old one's path, with the old bytes kept beside it as
        // .update.bak.
        QVERIFY(StagedPluginInstaller(env.appDir().path()).run());
        QCOMPARE(kelto::test::readAll(installed), library);
        QCOMPARE(kelto::test::readAll(installed + ".update.bak"), QByteArray("old alpha library"));
        QString reason;
        QVERIFY2(kelto::devicepage::isLoadablePlugin(uid, &reason), qPrintable(reason));
        // Marker and staged file must be gone, so a later start finds nothing left to install.
        QVERIFY(!QFile::exists(kelto::settingspage::markerPath()));
        QVERIFY(!QFile::exists(kelto::settingspage::stagedFilePath(uid)));

        // Both settings are process-wide, so the configuration and the verifier's key are reset at
        // the end.
        ConfigManager::instance()->resetForTesting();
        kelto::platform::SignatureVerifier::setPublicKeyForTesting(QByteArray());
    }
};

QTEST_MAIN(TestStagedUpdate)
#include "tst_stagedupdate.moc"
