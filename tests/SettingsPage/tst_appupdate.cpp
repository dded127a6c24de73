// The update dialog against the stand-in: downloads in package-id order with
// their progress, staging only what the maker signed, the failed view and
// its retry, and what the finish button starts (the installer, or the
// program again for plug-ins) before the program quits.
#include "SettingsPage/CAppUpdateWidget.h"
#include "SettingsPage/CTopBlurWindow.h"
#include "SettingsPage/UpdateStaging.h"
#include "CommonWidget/CErrorRetryButton.h"
#include "CommonWidget/CUpdateButton.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "platform/SignatureVerifier.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/SettingsPage/SettingsTestKit.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/MessageLog.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSigningKey.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

namespace {
const QString kPluginA = QStringLiteral("com.kelto.plugin.alpha");
const QString kPluginB = QStringLiteral("com.kelto.plugin.beta");

// A package the stand-in serves at /files/<id>.
struct Package
{
    QString id;
    QByteArray bytes;
};
} // namespace

class TestAppUpdate : public QObject
{
    Q_OBJECT

    kelto::test::TestSigningKey m_key;
    std::unique_ptr<kelto::test::WidgetTestEnv> m_env;
    std::unique_ptr<StandInServer> m_server;

    SoftwareUpdateInfo record(const Package &package, bool signedFile = true) const
    {
        SoftwareUpdateInfo info;
        info.uid = package.id;
        info.to = QStringLiteral("2.0.1");
        info.versionName = package.id.section('.', -1) + QStringLiteral(" 2.0.1");
        info.remark = QStringLiteral("notes");
        info.downloadUrl = m_server->url(QStringLiteral("/files/") + package.id);
        if (signedFile)
            info.signature = QString::fromLatin1(m_key.signPackage(info.uid, info.to, package.bytes));
        return info;
    }

    QMap<QString, SoftwareUpdateInfo> serve(const QList<Package> &packages)
    {
        QMap<QString, SoftwareUpdateInfo> map;
        for (const Package &package : packages) {
            m_server->setReply("GET", QStringLiteral("/files/") + package.id, ScriptedReply::bytes(package.bytes));
            map.insert(package.id, record(package));
        }
        return map;
    }

    QStringList downloadOrder() const
    {
        QStringList order;
        for (const auto &request : m_server->requests())
            order << request.path.section('/', -1);
        return order;
    }

    static bool waitForIdle(CAppUpdateWidget &dialog)
    {
        // Done or failed: the close button is back.
        return QTest::qWaitFor([&] { return dialog.closeButton()->isVisibleTo(&dialog); }, 10000);
    }

    // Offers the map and runs the downloads until they are done or failed.
    static bool downloadAll(CAppUpdateWidget &dialog, const QMap<QString, SoftwareUpdateInfo> &updates)
    {
        dialog.setUpdateInfo(updates);
        dialog.beginUpdate();
        return waitForIdle(dialog);
    }

    static QByteArray fixtureProgramBytes()
    {
        return kelto::test::readAll(kelto::test::StartRecorder::fixtureProgram());
    }

private slots:
    void init()
    {
        QVERIFY(m_key.isValid());
        kelto::platform::SignatureVerifier::setPublicKeyForTesting(m_key.publicKeyBase64());
        m_env = std::make_unique<kelto::test::WidgetTestEnv>(0);
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kAppVersionInfo});
        m_server = std::make_unique<StandInServer>();
        QVERIFY(m_server->listen());
    }

    void cleanup()
    {
        m_server.reset();
        ConfigManager::instance()->resetForTesting();
        m_env.reset();
        kelto::platform::SignatureVerifier::setPublicKeyForTesting(QByteArray());
    }

    // Plug-ins only: every package is downloaded in id order, staged with
    // its signature, the versions are recorded and the marker written; the
    // finish button starts the program again with "--restart" alone and
    // only then quits.
    void pluginsOnlyStageAndRestart()
    {
        kelto::test::StartRecorder recorder;
        const auto map = serve({{kPluginB, "beta library"}, {kPluginA, "alpha library"}});
        CAppUpdateWidget dialog;
        dialog.setUpdateInfo(map);
        QCOMPARE(dialog.progress(), int(CAppUpdateWidget::kNoBar));
        dialog.beginUpdate();
        QVERIFY(!dialog.closeButton()->isVisibleTo(&dialog));
        QVERIFY(waitForIdle(dialog));
        QVERIFY(!dialog.isFailed());
        QCOMPARE(downloadOrder(), QStringList({kPluginA, kPluginB}));
        QVERIFY(dialog.finishButton()->isVisibleTo(&dialog));

        const QString staged = kelto::settingspage::stagedFilePath(kPluginA);
        QVERIFY(staged.endsWith("/tmp/com_kelto_plugin_alpha.so"));
        QCOMPARE(kelto::test::readAll(staged), QByteArray("alpha library"));
        QCOMPARE(kelto::test::readAll(staged + ".sig"), map.value(kPluginA).signature.toLatin1());
        QVERIFY(QFile::exists(kelto::settingspage::markerPath()));
        QCOMPARE(kelto::utils::packageVersion(kPluginB), QStringLiteral("2.0.1"));
        QCOMPARE(ConfigManager::instance()->value(kelto::settings::kAppVersionInfo,
                                                  kelto::settings::versionNameKey(kPluginB)).toString(),
                 map.value(kPluginB).versionName);
        QCOMPARE(QFileInfo(kelto::settingspage::stagingDirPath()).permissions() & 0x0077, QFile::Permissions());

        dialog.install();
        const QStringList started = recorder.waitForStart();
        QCOMPARE(started.mid(1), QStringList{"--restart"});
        QCOMPARE(recorder.quits, 1);
    }

    // The program with a plug-in: the installer (the program's own package)
    // comes last in id order and alone is started, from tmp, with the
    // installer's arguments.
    void programPackageStartsTheInstaller()
    {
        kelto::test::StartRecorder recorder;
        const auto map = serve({{AppConstants::kAppUid, fixtureProgramBytes()}, {kPluginA, "alpha library"}});
        CAppUpdateWidget dialog;
        QVERIFY(downloadAll(dialog, map));
        QCOMPARE(downloadOrder(), QStringList({kPluginA, AppConstants::kAppUid}));
        QVERIFY(QFileInfo(kelto::settingspage::stagedFilePath(AppConstants::kAppUid)).isExecutable());

        dialog.install();
        const QStringList started = recorder.waitForStart();
        QVERIFY(!started.isEmpty());
        QCOMPARE(QFileInfo(started.first()).canonicalFilePath(),
                 QFileInfo(kelto::settingspage::stagingDirPath()).canonicalFilePath());
        QCOMPARE(started.mid(1), QStringList({"-autostart", "1", "-installPath", m_env->appDir().path(),
                                              "-language", "zh-CN"}));
        QCOMPARE(recorder.quits, 1);
    }

    // Whatever makes a package unusable leads to the failed view, and
    // nothing of that package stays in tmp.
    void unusableDownloadsFail_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("not found") << 0;
        QTest::newRow("empty body") << 1;
        QTest::newRow("signature of other bytes") << 2;
        QTest::newRow("no signature") << 3;
        QTest::newRow("signed for another version") << 4;
    }
    void unusableDownloadsFail()
    {
        QFETCH(int, fault);
        auto map = serve({{kPluginA, "alpha library"}});
        SoftwareUpdateInfo &info = map[kPluginA];
        if (fault == 0)
            m_server->setReply("GET", "/files/" + kPluginA, ScriptedReply::notFound());
        if (fault == 1)
            m_server->setReply("GET", "/files/" + kPluginA, ScriptedReply::bytes(QByteArray()));
        if (fault == 2)
            info.signature = QString::fromLatin1(m_key.signPackage(kPluginA, info.to, "other bytes"));
        if (fault == 3)
            info.signature.clear();
        if (fault == 4)
            info.signature = QString::fromLatin1(m_key.signPackage(kPluginA, "9.9.9", "alpha library"));
        CAppUpdateWidget dialog;
        QVERIFY(downloadAll(dialog, map));
        QVERIFY(dialog.isFailed());
        QCOMPARE(dialog.failedId(), kPluginA);
        QCOMPARE(dialog.progress(), int(CAppUpdateWidget::kFailed));
        QVERIFY(dialog.retryButton()->isVisibleTo(&dialog));
        QVERIFY(!dialog.finishButton()->isVisibleTo(&dialog));
        QVERIFY(!QFile::exists(kelto::settingspage::stagedFilePath(kPluginA)));
        QVERIFY(!QFile::exists(kelto::settingspage::markerPath()));

        // Closing the failed dialog takes tmp with it.
        QSignalSpy closed(&dialog, &CAppUpdateWidget::signalClose);
        dialog.closeButton()->click();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!QFileInfo::exists(kelto::settingspage::stagingDirPath()));
    }

    // Neither the signed-in user's token nor a credential in a download
    // address reaches the log, whether the download is staged or refused.
    void logsNoSecret_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("staged") << false;
        QTest::newRow("refused") << true;
    }
    void logsNoSecret()
    {
        QFETCH(bool, refused);
        kelto::test::registerSettingsFiles({kelto::settings::kUserInfo});
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, "Info/token", "update-flow-token");
        kelto::test::MessageLog log;
        auto map = serve({{kPluginA, "alpha library"}});
        map[kPluginA].downloadUrl += QStringLiteral("?e=1900000000&token=download-secret");
        if (refused)
            map[kPluginA].signature.clear();
        CAppUpdateWidget dialog;
        QVERIFY(downloadAll(dialog, map));
        QCOMPARE(dialog.isFailed(), refused);
        QCOMPARE(m_server->requestCount("/files/" + kPluginA), 1);
        const QString leak = log.lineWithAny({"update-flow-token", "download-secret"});
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    // A failure on the second of three packages, then retry: the queue goes
    // on from the failed one, and the first is not fetched again.
    void retryContinuesFromTheFailedPackage()
    {
        const QString third = QStringLiteral("com.kelto.plugin.gamma");
        const auto map = serve({{kPluginA, "a"}, {kPluginB, "b"}, {third, "c"}});
        m_server->setReplySequence("GET", "/files/" + kPluginB,
                                   {ScriptedReply::notFound(), ScriptedReply::bytes("b")});
        CAppUpdateWidget dialog;
        QVERIFY(downloadAll(dialog, map));
        QCOMPARE(dialog.failedId(), kPluginB);
        QCOMPARE(m_server->requestCount("/files/" + third), 0);

        dialog.slotOnRetryBtnClicked();
        QVERIFY(!dialog.retryButton()->isVisibleTo(&dialog));
        QVERIFY(waitForIdle(dialog));
        QVERIFY(!dialog.isFailed());
        QCOMPARE(downloadOrder(), QStringList({kPluginA, kPluginB, kPluginB, third}));
        QVERIFY(dialog.finishButton()->isVisibleTo(&dialog));
    }

    // An installer that cannot be started keeps the program running in the
    // failed view with its finish button; retry then fetches the whole queue.
    void installerThatCannotStart()
    {
        kelto::test::StartRecorder recorder;
        const auto map = serve({{AppConstants::kAppUid, "no program at all"}});
        CAppUpdateWidget dialog;
        QVERIFY(downloadAll(dialog, map));
        dialog.install();
        QVERIFY(dialog.isFailed());
        QVERIFY(dialog.failedId().isEmpty());
        QVERIFY(dialog.finishButton()->isVisibleTo(&dialog));
        QCOMPARE(recorder.quits, 0);

        dialog.slotOnRetryBtnClicked();
        QVERIFY(waitForIdle(dialog));
        QCOMPARE(m_server->requestCount("/files/" + AppConstants::kAppUid), 2);
    }

    // The installer is checked again right before it runs: a file changed
    // in tmp after the download is never started.
    void installerChangedAfterDownloadIsRefused()
    {
        kelto::test::StartRecorder recorder;
        const auto map = serve({{AppConstants::kAppUid, fixtureProgramBytes()}});
        CAppUpdateWidget dialog;
        QVERIFY(downloadAll(dialog, map));
        const QString installer = kelto::settingspage::stagedFilePath(AppConstants::kAppUid);
        QFile file(installer);
        QVERIFY(file.open(QIODevice::Append));
        file.write("tampered");
        file.close();
        dialog.install();
        QVERIFY(dialog.isFailed());
        QCOMPARE(recorder.quits, 0);
        QVERIFY(!recorder.started());
    }

    // A plug-in restart that cannot start keeps the program running.
    void restartThatCannotStartKeepsRunning()
    {
        kelto::test::StartRecorder recorder;
        kelto::settingspage::setProgramFilePathForTesting(m_env->appDir().filePath("missing-program"));
        const auto map = serve({{kPluginA, "alpha library"}});
        CAppUpdateWidget dialog;
        QVERIFY(downloadAll(dialog, map));
        dialog.install();
        QVERIFY(dialog.isFailed());
        QCOMPARE(recorder.quits, 0);
    }

    void progressFollowsTheDownload_data()
    {
        QTest::addColumn<qlonglong>("received");
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("half") << 50LL << 100LL << "50%";
        QTest::newRow("a third, cut") << 1LL << 3LL << "33%";
        QTest::newRow("no size") << 10LL << -1LL << "0%";
        QTest::newRow("zero total") << 0LL << 0LL << "0%";
        QTest::newRow("all") << 7LL << 7LL << "100%";
    }
    void progressFollowsTheDownload()
    {
        QFETCH(qlonglong, received);
        QFETCH(qlonglong, total);
        QFETCH(QString, shown);
        m_server->setReply("GET", "/files/" + kPluginA, ScriptedReply{200, {}, "x", 0, true});
        auto map = serve({});
        map.insert(kPluginA, record({kPluginA, "x"}));
        CAppUpdateWidget dialog;
        dialog.setUpdateInfo(map);
        dialog.beginUpdate();
        dialog.slotOnDownloadFileProgress(received, total);
        QCOMPARE(dialog.progressLabel()->text(), shown);
        m_server->closeAllConnections();
    }

    // Remind later closes the overlay and leaves what was downloaded.
    void remindLaterClosesTheOverlay()
    {
        QWidget window;
        QPointer<CTopBlurWindow> overlay = new CTopBlurWindow(CTopBlurWindow::Update, &window);
        overlay->setUpdateInfo(serve({{kPluginA, "alpha"}}));
        overlay->show();
        emit overlay->updateWidget()->remindLaterButton()->signalClicked();
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(m_server->requests().size(), 0);
    }
};

QTEST_MAIN(TestAppUpdate)
#include "tst_appupdate.moc"
