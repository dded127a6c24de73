// The plug-in download window: the query, progress, and the install that
// happens only for a correctly signed file written completely.
#include "tests/DevicePage/DevicePageTestEnv.h"

#include "CommonWidget/CDownloadButton.h"
#include "DevicePage/CDownloadWidget.h"
#include "DevicePage/CPanelWidget.h"
#include "DevicePage/devices/PluginFiles.h"
#include "DevicePage/devices/PluginManager.h"
#include "platform/SignatureVerifier.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSigningKey.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>

using kelto::test::TestSigningKey;
using kelto::var::PluginInfo;

namespace {

// The version keys in the configuration use this uid with its dots turned into underscores, as in
// Info/com_kelto_plugin_simracing_versionNumber.
const QString kUid = QStringLiteral("com.kelto.plugin.simracing");

PluginInfo row(const QString &uid = kUid)
{
    PluginInfo info;
    info.pluginUID = uid;
    info.pluginName = "Wheel";
    return info;
}

// Builds three rows. The first is not the newest and must be skipped, the second is the one to
// use, and the third is also marked newest, to show that the first match wins. The version is
// fixed at 1.0.2, so a signature meant to pass has to be made for that version.
QJsonObject listReply(const QString &fileUrl, const QString &signature, const QString &content = "New")
{
    return QJsonObject{
        {"code", 200},
        {"rows", QJsonArray{QJsonObject{{"isLatest", 0}, {"filePath", "old"}, {"content", "Old"}},
                            QJsonObject{{"isLatest", 1},
                                        {"filePath", fileUrl},
                                        {"content", content},
                                        {"versionNumber", "1.0.2"},
                                        {"versionName", "V1.0.2"},
                                        {"signature", signature}},
                            QJsonObject{{"isLatest", 1}, {"filePath", "second"}, {"content", "X"}}}}};
}

using kelto::test::readAll;

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Joins the scripted server with a fresh signing key. The constructor makes the verifier accept
// that key and the destructor takes it back, because the override is static and would otherwise
// reach the next case.
struct Fixture
{
    // Scripts the plug-in list, opens the window and waits for its answer.
    std::unique_ptr<CDownloadWidget> open(const QJsonObject &reply, const PluginInfo &info = row())
    {
        // The answer is scripted before the window is created, because the window sends its query
        // on its own. An empty reply object stands for a failed request and becomes HTTP status
        // 500.
        env.server.setReply("GET", "/iot/upperplugin/list",
                            reply.isEmpty() ? kelto::test::ScriptedReply::json("{}", 500)
                                            : kelto::test::ScriptedReply::json(json(reply)));
        auto window = std::make_unique<CDownloadWidget>(info);
        const int answered = env.server.requestCount("/iot/upperplugin/list") + 1;
        // Card state 0 means the query is still open, so leaving it marks the answer as handled. A
        // timeout only logs a warning and the window is returned anyway.
        if (!QTest::qWaitFor([&] { return window->panel()->state() != 0; }, 5000))
            qWarning("no plug-in list answer (%d)", answered);
        return window;
    }

    Fixture()
    {
        kelto::platform::SignatureVerifier::setPublicKeyForTesting(key.publicKeyBase64());
    }
    ~Fixture() { kelto::platform::SignatureVerifier::setPublicKeyForTesting(QByteArray()); }
    DevicePageTestEnv env;
    TestSigningKey key;
};

} // namespace

// As the cases use them, the card states are 0 query open, 1 installed, 2 downloading, 3 all bytes
// received, 4 ready to download and 5 failed. The button states are 0 download, 1 downloading, 2
// finish, 3 unusable query and 4 retry. slotOnClicked takes the button state that the click acts
// on.
class TestDownloadWidget : public QObject
{
    Q_OBJECT

private slots:
    void queryReplies_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("button");
        QTest::newRow("usable") << listReply("u", "s") << 4 << 0;
        // The row has an address and a signature, yet an empty description makes the whole answer
        // unusable.
        QTest::newRow("empty content") << listReply("u", "s", "") << 5 << 3;
        QTest::newRow("failed") << QJsonObject() << 5 << 3;
        // The request succeeds and has a row, but none is marked newest, so there is nothing to
        // offer.
        QTest::newRow("no newest")
            << QJsonObject{{"code", 200}, {"rows", QJsonArray{QJsonObject{{"isLatest", 0}}}}} << 5 << 3;
        // Here the HTTP request itself succeeds and only the code inside the body reports the
        // error, unlike the "failed" row.
        QTest::newRow("error code") << QJsonObject{{"code", 500}} << 5 << 3;
    }
    void queryReplies()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, card);
        QFETCH(int, button);
        Fixture f;
        auto window = f.open(reply);
        QCOMPARE(window->panel()->state(), card);
        QCOMPARE(window->downloadButton()->getState(), button);
        if (card == 4)
            QCOMPARE(window->panel()->text(), QString("New")); // the first newest row
    }

    void progress_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("progress");
        QTest::newRow("half") << qint64(50) << qint64(100) << 2 << 50;
        // 999 of 1000 bytes is 99.9 percent and shows as 99, so 100 appears only when everything
        // has arrived.
        QTest::newRow("rounds down") << qint64(999) << qint64(1000) << 2 << 99;
        // Qt reports a total of -1 when the size is unknown. No percentage can be worked out, so
        // the card stays at 0 while the download counts as running.
        QTest::newRow("no size") << qint64(10) << qint64(-1) << 2 << 0;
        // A total of zero must not be used as a divisor; it is shown like an unknown size.
        QTest::newRow("zero size") << qint64(10) << qint64(0) << 2 << 0;
        // Equal counts switch the card from 2 to 3.
        QTest::newRow("complete") << qint64(7) << qint64(7) << 3 << 100;
    }
    void progress()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, card);
        QFETCH(int, progress);
        Fixture f;
        auto window = f.open(listReply(f.env.url("/files/x.bin"), "s"));
        window->downloadButton()->setStateDownloading(); // as after the click, without a transfer
        window->slotOnGetIotUpperPluginFileDownloadProgress(received, total);
        QCOMPARE(window->panel()->state(), card);
        QCOMPARE(window->panel()->progress(), progress);
        // The button still says downloading even at 100 percent, because the file has yet to be
        // verified and written.
        QCOMPARE(window->downloadButton()->getState(), 1);
    }

    void signedDownloadIsInstalledAndRecorded()
    {
        PluginManager::instance()->unloadAll(); // no record from an earlier case
        Fixture f;
        const QByteArray file = "plug-in bytes";
        // The signature covers the uid, the version and the bytes together, so all three have to
        // match what the list reply and the file deliver.
        const QByteArray signature = f.key.signPackage(kUid, "1.0.2", file);
        f.env.server.setReply("GET", "/files/plugin.bin", kelto::test::ScriptedReply::bytes(file));
        // The window deletes itself when it closes, so ownership is released from the unique_ptr
        // to avoid a second delete. The QPointer turns null once the window is gone.
        QPointer<CDownloadWidget> window = f.open(listReply(f.env.url("/files/plugin.bin"), signature)).release();
        QSignalSpy finished(window.data(), &CDownloadWidget::signalPluginDownloadFinished);
        // Told only once the version is recorded: a load that follows checks against it.
        QString versionWhenTold;
        // The lambda runs inside the emission, so it captures what the configuration holds at that
        // very moment. Reading it after the wait could not show the order.
        connect(window.data(), &CDownloadWidget::signalPluginDownloadFinished, this, [&versionWhenTold] {
            versionWhenTold = ConfigManager::instance()
                                  ->value("AppVersionInfo", "Info/com_kelto_plugin_simracing_versionNumber")
                                  .toString();
        });
        window->slotOnClicked(0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(versionWhenTold, QString("1.0.2"));
        QCOMPARE(finished.at(0).at(0).toString(), kUid);
        // The manager's record is already Verified after the install, before any load.
        QCOMPARE(PluginManager::instance()->record(kUid).state, PluginRecord::State::Verified);
        QCOMPARE(window->panel()->state(), 1);
        QCOMPARE(window->downloadButton()->getState(), 2);
        const QString dll = kelto::devicepage::pluginDllPath(kUid);
        QCOMPARE(readAll(dll), file);
        // The signature is stored unchanged beside the library, under the same path with ".sig"
        // added.
        QCOMPARE(readAll(dll + ".sig"), signature);
        ConfigManager *config = ConfigManager::instance();
        QCOMPARE(config->value("AppVersionInfo", "Info/com_kelto_plugin_simracing_versionNumber").toString(),
                 QString("1.0.2"));
        QCOMPARE(config->value("AppVersionInfo", "Info/com_kelto_plugin_simracing_versionName").toString(),
                 QString("V1.0.2"));
        window->slotOnClicked(2); // finish closes the window
        // The close does not delete the window at once, so the check has to let the event loop run
        // until the pointer clears.
        QTRY_VERIFY_WITH_TIMEOUT(!window, 5000);
    }

    void refusedDownloads_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("emptyUrl");
        QTest::addColumn<QString>("signedAs"); // "id version" the maker signed, or "other bytes"
        QTest::addColumn<bool>("blockFolder");
        const QString good = kUid + " 1.0.2";
        // Signed with the accepted key for the right uid and version, but over different bytes, so
        // only the content check can refuse it.
        QTest::newRow("bad signature") << kUid << false << "other bytes" << false;
        // The bytes are the ones delivered, but the signature names another uid, so a file made
        // for one plug-in cannot be installed as another.
        QTest::newRow("signed for another plug-in") << kUid << false << "com.kelto.plugin.flight 1.0.2" << false;
        // A genuine signature for 1.0.1 does not fit a reply that announces 1.0.2.
        QTest::newRow("signed for another version") << kUid << false << kUid + " 1.0.1" << false;
        QTest::newRow("empty file address") << kUid << true << good << false;
        // The uid contains a path step and would name a place outside the plug-in folder, so it is
        // turned down before anything is requested.
        QTest::newRow("refused uid") << QString("../evil") << false << good << false;
        // The signature is correct here, so the failure comes from storing the file alone.
        QTest::newRow("write fails") << kUid << false << good << true;
    }
    void refusedDownloads()
    {
        QFETCH(QString, uid);
        QFETCH(bool, emptyUrl);
        QFETCH(QString, signedAs);
        QFETCH(bool, blockFolder);
        PluginManager::instance()->unloadAll(); // no record from an earlier case
        Fixture f;
        const QByteArray file = "plug-in bytes";
        f.env.server.setReply("GET", "/files/plugin.bin", kelto::test::ScriptedReply::bytes(file));
        if (blockFolder) {
            // A plain file where the plug-in's folder should be.
            QDir().mkpath(f.env.app->filePath("devicePlugins"));
            // A file with the folder's name keeps the folder from being created, which makes the
            // write fail without relying on access rights.
            QFile blocker(f.env.app->filePath("devicePlugins/" + uid));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        // Splits "com.kelto.plugin.flight 1.0.2" into uid and version. The "other bytes" value is
        // split too, but its parts are not used.
        const QStringList as = signedAs.split(' ');
        const QByteArray signature = signedAs == "other bytes" ? f.key.signPackage(kUid, "1.0.2", "other bytes")
                                                               : f.key.signPackage(as.at(0), as.at(1), file);
        auto window = f.open(listReply(emptyUrl ? QString() : f.env.url("/files/plugin.bin"), signature), row(uid));
        QSignalSpy finished(window.get(), &CDownloadWidget::signalPluginDownloadFinished);
        const int before = f.env.server.requestCount("/files/plugin.bin");
        window->slotOnClicked(0);
        // With an address and an accepted uid the transfer runs, so the result has to be waited
        // for. The other rows are refused within the click itself, and the request count proves
        // that nothing was sent.
        if (!emptyUrl && uid == kUid)
            QTRY_COMPARE_WITH_TIMEOUT(window->downloadButton()->getState(), 4, 5000);
        else
            QCOMPARE(f.env.server.requestCount("/files/plugin.bin"), before); // nothing requested
        QCOMPARE(window->panel()->state(), 5);
        QCOMPARE(window->downloadButton()->getState(), 4);
        QCOMPARE(finished.size(), 0);
        const PluginRecord record = PluginManager::instance()->record(uid);
        // A row refused before the transfer may still be Listed; the stricter check for Failed
        // follows for rows whose bytes arrived.
        QVERIFY(record.state == PluginRecord::State::Listed || record.state == PluginRecord::State::Failed);
        if (!emptyUrl && uid == kUid) { // the bytes arrived and were refused
            QCOMPARE(record.state, PluginRecord::State::Failed);
            QVERIFY(!record.error.isEmpty());
        }
        // Either the plug-in folder was never made or it has no subfolder. Only directories are
        // listed, so the plain file from the "write fails" row does not count.
        QVERIFY(!QDir(f.env.app->filePath("devicePlugins")).exists()
                || QDir(f.env.app->filePath("devicePlugins")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // A version must not be recorded for a file that was not installed.
        QVERIFY(!ConfigManager::instance()->contains("AppVersionInfo", "Info/com_kelto_plugin_simracing_versionNumber"));
    }

    // The library cannot be replaced (a folder stands in its place): the old
    // signature must stay beside the old library, not the new one.
    void failedLibraryWriteKeepsTheOldSignature()
    {
        Fixture f;
        const QByteArray file = "plug-in bytes";
        f.env.server.setReply("GET", "/files/plugin.bin", kelto::test::ScriptedReply::bytes(file));
        const QString dll = kelto::devicepage::pluginDllPath(kUid);
        // Makes a directory at the library's own path, so the library cannot be written while the
        // signature file beside it still could be.
        QVERIFY(QDir().mkpath(dll));
        QFile oldSig(dll + ".sig");
        QVERIFY(oldSig.open(QIODevice::WriteOnly));
        oldSig.write("old signature");
        oldSig.close();
        auto window = f.open(listReply(f.env.url("/files/plugin.bin"), f.key.signPackage(kUid, "1.0.2", file)));
        window->slotOnClicked(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->downloadButton()->getState(), 4, 5000);
        QCOMPARE(window->panel()->state(), 5);
        // The signature may change only once its library is in place. If it were written first,
        // the old library would be left with a signature that does not match it.
        QCOMPARE(readAll(dll + ".sig"), QByteArray("old signature"));
        QVERIFY(!ConfigManager::instance()->contains("AppVersionInfo", "Info/com_kelto_plugin_simracing_versionNumber"));
    }

    // Another window's plug-in list (another plug-in's files) never reaches
    // this window: only the answer to its own request does.
    void takesOnlyItsOwnListReply()
    {
        Fixture f;
        auto window = f.open(listReply(f.env.url("/files/plugin.bin"), "s"));
        QCOMPARE(window->panel()->text(), QString("New"));
        // The helper is a singleton and this signal is shared by all requests, so an answer to
        // someone else's query also passes through it.
        QSignalSpy lists(HttpApiHelper::instance(), &HttpApiHelper::signalGetIotUpperPluginInfoReply);
        QJsonObject other = listReply(f.env.url("/files/other.bin"), "s", "Other plug-in");
        f.env.server.setReply("GET", "/iot/upperplugin/list", kelto::test::ScriptedReply::json(json(other)));
        HttpApiHelper::instance()->getIotUpperPluginInfo("com.kelto.plugin.flight", "zh-CN");
        // Waits until the other answer has really been delivered; checking the window earlier
        // would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(lists.size(), 1, 5000);
        QCOMPARE(window->panel()->text(), QString("New"));
        window->slotOnClicked(0);
        // The text alone is not enough: the stored file address must also be the window's own, so
        // the click has to fetch plugin.bin and never other.bin.
        QTRY_COMPARE_WITH_TIMEOUT(f.env.server.requestCount("/files/plugin.bin"), 1, 5000);
        QCOMPARE(f.env.server.requestCount("/files/other.bin"), 0);
    }

    // Close during a download ends it: the window goes, the transfer is
    // abandoned, and the installed library and its signature stay as they were.
    void closeEndsARunningDownload()
    {
        Fixture f;
        const QString dll = kelto::devicepage::pluginDllPath(kUid);
        // An installed pair is put in place first, so the end of the case can show that neither
        // file was touched.
        QVERIFY(kelto::test::writeAll(dll, "old library"));
        QVERIFY(kelto::test::writeAll(dll + ".sig", "old signature"));
        kelto::test::ScriptedReply never = kelto::test::ScriptedReply::bytes("new library");
        // Keeps the transfer from completing, so the close is certain to arrive while the download
        // is running.
        never.stall = true;
        f.env.server.setReply("GET", "/files/plugin.bin", never);
        QPointer<CDownloadWidget> window =
            f.open(listReply(f.env.url("/files/plugin.bin"), f.key.signPackage(kUid, "1.0.2", "new library")))
                .release();
        QSignalSpy finished(window.data(), &CDownloadWidget::signalPluginDownloadFinished);
        QSignalSpy files(HttpApiHelper::instance(), &HttpApiHelper::signalGetIotUpperPluginFileReply);
        window->slotOnClicked(0);
        // Waits until the server has seen the request; closing before that would not test a
        // running transfer.
        QTRY_COMPARE_WITH_TIMEOUT(f.env.server.requestCount("/files/plugin.bin"), 1, 5000);
        QCOMPARE(window->downloadButton()->getState(), 1);
        window->slotOnClose();
        QTRY_VERIFY_WITH_TIMEOUT(!window, 5000);
        QCOMPARE(files.size(), 1); // the aborted transfer ended at once, empty
        QVERIFY(files.at(0).at(0).toByteArray().isEmpty());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(readAll(dll), QByteArray("old library"));
        QCOMPARE(readAll(dll + ".sig"), QByteArray("old signature"));
        // Just the library and its signature may remain. Hidden files are listed too, so a
        // temporary file left by a partial write would raise the count above 2.
        QCOMPARE(QDir(QFileInfo(dll).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QVERIFY(!ConfigManager::instance()->contains("AppVersionInfo", "Info/com_kelto_plugin_simracing_versionNumber"));
    }

    void failedTransferOffersRetry()
    {
        Fixture f;
        f.env.server.setReply("GET", "/files/plugin.bin", kelto::test::ScriptedReply::notFound());
        auto window = f.open(listReply(f.env.url("/files/plugin.bin"), "s"));
        window->slotOnClicked(0);
        QTRY_COMPARE_WITH_TIMEOUT(window->downloadButton()->getState(), 4, 5000);
        QCOMPARE(window->panel()->state(), 5);
        window->slotOnClicked(4); // the same address again
        // The count is cumulative: one request from the first click and one from the retry, which
        // needs no new plug-in list.
        QTRY_COMPARE_WITH_TIMEOUT(f.env.server.requestCount("/files/plugin.bin"), 2, 5000);
    }

    // In English every badge but "downloading" is wider; Chinese keeps one size.
    void englishBadgeGeometry()
    {
        Fixture f;
        // Sets the language for one scope. The destructor restores it even when a failed QCOMPARE
        // returns from the middle of the loop.
        struct Language
        {
            explicit Language(int index)
            {
                // The current instance is dropped first, so that the next instance() call builds
                // one in the forced language.
                GlobalI18n::deleteInstance();
                GlobalI18n::setForcedLanguage(index);
            }
            ~Language()
            {
                GlobalI18n::deleteInstance();
                GlobalI18n::setForcedLanguage(0); // what every other case here runs in
            }
        };
        const QRect narrow(588, 29, 82, 36);
        // Both rectangles end at x 670 (588 + 82 and 538 + 132), so the wide badge grows to the
        // left and its right edge stays put.
        const QRect wide(538, 29, 132, 36);
        for (const int index : {1, 0}) {
            // Has to be created before the panel, which takes its texts and sizes from the
            // language in force.
            const Language language(index);
            QCOMPARE(GlobalI18n::instance()->language(), index);
            CPanelWidget panel(row());
            QCOMPARE(panel.badgeRect(2), narrow);
            for (const int state : {1, 3, 4, 5})
                QCOMPARE(panel.badgeRect(state), index == 1 ? wide : narrow);
        }
    }
};

QTEST_MAIN(TestDownloadWidget)
#include "tst_downloadwidget.moc"
