/*
 * Tests how SoftwareUpdateManager turns a server reply into a map of updates, finds the installed
 * packages on disk, builds its boot report and runs a whole check over HTTP. init() gives each
 * test a fresh application folder and a reset ConfigManager, because the plugin folders and the
 * recorded versions are the manager's input. The reply table feeds JSON straight to the parser and
 * the reply slot; the last test sends real requests to a local server by redirecting the base
 * addresses.
 */
#include "core/CommonUtils.h"
#include "core/PluginUid.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/SoftwareUpdateManager.h"
#include "tests/fixtures/MakerServices.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/TestAppDir.h"

#include <kelto/BuildSettings.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace kelto::test;

namespace {

const QString kAppUid = QStringLiteral("com.kelto.software.keltolumra");

// Stores a version under the key form the manager looks up, with dots turned into underscores:
// "com.kelto.plugin.a" becomes "Info/com_kelto_plugin_a_versionNumber". A different form would
// make the package look as if it had no recorded version.
void recordVersion(const QString &uid, const QString &version)
{
    QString key = uid;
    key.replace('.', '_');
    ConfigManager::instance()->setValue("AppVersionInfo", "Info/" + key + "_versionNumber", version);
}

// One map entry as text, so a table can list what it expects.
QStringList describe(const QMap<QString, SoftwareUpdateInfo> &map)
{
    // QMap iterates in key order, so the lines do not depend on the order of the reply. The key
    // and the entry's own uid are both printed, so a mismatch between them shows.
    QStringList out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        out << QStringList{it.key(), it->uid, it->to, it->downloadUrl, it->versionName, it->remark, it->signature}
                   .join('|');
    }
    return out;
}

// Builds one package object whose defaults describe an acceptable update, so a table row changes
// only the argument it is about. The signature member is left out when extra is empty, which
// covers replies that have none.
QByteArray entry(const char *id, const char *to = "2.0", const char *remark = "notes", bool need = true,
                 const char *extra = "")
{
    QJsonObject object{{"id", id}, {"needUpgrade", need}, {"downloadUrl", QStringLiteral("http://d/") + id},
                       {"to", to}, {"versionName", QStringLiteral("V") + to}, {"remark", remark}, {"reason", "r"}};
    if (*extra)
        object.insert("signature", extra);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray reply(const QByteArray &packages)
{
    return "{\"code\":200,\"msg\":\"ok\",\"data\":{\"packages\":[" + packages + "]}}";
}

} // namespace

class TestSoftwareUpdateManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppDir> m_app;

    // The folder may hold slashes, which creates nested folders. With an empty fileName only the
    // folder is made, which serves for the cases without a library.
    void makePlugin(const QString &folder, const QString &fileName)
    {
        QVERIFY(QDir().mkpath(m_app->filePath("devicePlugins/" + folder)));
        if (fileName.isEmpty())
            return;
        QFile file(m_app->filePath("devicePlugins/" + folder + "/" + fileName));
        // Opening for writing creates an empty file; the search goes by the file's name and kind,
        // so no content is needed.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    void init()
    {
        m_app = std::make_unique<TestAppDir>();
        ConfigManager::instance()->resetForTesting();
        ConfigManager::instance()->addConfig("AppVersionInfo", "config/AppVersionInfo.ini");
    }
    void cleanup()
    {
        // The configuration is reset while its folder still exists; the folder goes last.
        ConfigManager::instance()->resetForTesting();
        m_app.reset();
    }

    void replyTable_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        // The line ends with a bar because the signature, the last field, is empty.
        const QString plugin = "com.kelto.plugin.a|com.kelto.plugin.a|2.0|http://d/com.kelto.plugin.a|V2.0|notes|";
        QTest::newRow("empty object (failed request)") << QByteArray("{}") << QStringList{};
        // The body carries an otherwise valid update, so only the code can be the reason for the
        // empty result.
        QTest::newRow("code not 200") << QByteArray(R"({"code":500,"msg":"busy","data":{"packages":[)"
                                                    + entry("com.kelto.plugin.a") + "]}}")
                                      << QStringList{};
        QTest::newRow("code 200 without data") << QByteArray(R"({"code":200,"msg":"ok"})") << QStringList{};
        QTest::newRow("one update") << reply(entry("com.kelto.plugin.a")) << QStringList{plugin};
        QTest::newRow("not needed") << reply(entry("com.kelto.plugin.a", "2.0", "notes", false)) << QStringList{};
        // A missing flag counts as false, so the entry is dropped although its other fields are
        // filled in.
        QTest::newRow("needUpgrade missing")
            << reply(R"({"id":"com.kelto.plugin.a","downloadUrl":"u","to":"2","versionName":"V2","remark":"n"})")
            << QStringList{};
        QTest::newRow("empty remark") << reply(entry("com.kelto.plugin.a", "2.0", "")) << QStringList{};
        QTest::newRow("empty target") << reply(entry("com.kelto.plugin.a", "")) << QStringList{};
        QTest::newRow("later duplicate wins")
            << reply(entry("com.kelto.plugin.a", "1.0") + "," + entry("com.kelto.plugin.a"))
            << QStringList{plugin};
        // Ids with a slash or a backslash are dropped one by one; the good entry in the same reply
        // survives.
        QTest::newRow("ids that cannot be file names")
            << reply(entry("../../evil") + "," + entry("com.kelto.plugin/x") + "," + entry("a\\\\b") + ","
                     + entry("com.kelto.plugin.a"))
            << QStringList{plugin};
        QTest::newRow("program itself, ordered by uid, with signature")
            << reply(entry("com.kelto.software.keltolumra", "1.7.0", "n", true, "c2ln") + ","
                     + entry("com.kelto.plugin.a"))
            << QStringList{plugin, "com.kelto.software.keltolumra|com.kelto.software.keltolumra|1.7.0|"
                                   "http://d/com.kelto.software.keltolumra|V1.7.0|n|c2ln"};
    }
    void replyTable()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        // Guards the table itself: a body with a typing error would parse to an empty object and
        // wrongly pass the rows that expect no updates.
        QVERIFY(!body.startsWith("{\"") || !object.isEmpty());
        QCOMPARE(describe(SoftwareUpdateManager::parseUpdateReply(object)), expected);

        // The slot emits exactly once per reply, also for an empty map.
        SoftwareUpdateManager manager;
        QSignalSpy spy(&manager, &SoftwareUpdateManager::signalSoftwareUpdateInfo);
        manager.slotOnPostIotBootReportReply(object);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(describe(spy.at(0).at(0).value<QMap<QString, SoftwareUpdateInfo>>()), expected);
    }

    void installedPackages()
    {
        SoftwareUpdateManager manager;
        QCOMPARE(manager.getAllPluginUID(), QStringList{kAppUid}); // no devicePlugins folder

        // Of these folders only the first two qualify. The others fail by a capital in the prefix,
        // a missing or wrongly named library, another prefix, or a leading dot.
        makePlugin("com.kelto.plugin.a.b", kelto::utils::pluginDllFileName("com.kelto.plugin.a.b"));
        makePlugin("com.kelto.plugin.B", kelto::utils::pluginDllFileName("com.kelto.plugin.B"));
        makePlugin("Com.kelto.plugin.c", kelto::utils::pluginDllFileName("Com.kelto.plugin.c"));
        makePlugin("com.kelto.plugin.nodll", QString());
        makePlugin("com.kelto.plugin.wrongname", "other.so");
        makePlugin("org.example.d", kelto::utils::pluginDllFileName("org.example.d"));
        makePlugin(".com.kelto.plugin.hidden", kelto::utils::pluginDllFileName(".com.kelto.plugin.hidden"));
        // A folder whose "dll" is itself a folder does not count.
        makePlugin("com.kelto.plugin.e/" + kelto::utils::pluginDllFileName("com.kelto.plugin.e"), QString());
        // The program's own uid comes first, then the plugins sorted without regard to case: "a.b"
        // stands before "B", which a plain character comparison would reverse.
        QCOMPARE(manager.getAllPluginUID(), (QStringList{kAppUid, "com.kelto.plugin.a.b", "com.kelto.plugin.B"}));

        // Only packages with a recorded version are reported.
        recordVersion("com.kelto.plugin.a.b", "1.0.3");
        BootReportParam param = manager.buildBootReportParam();
        // 36 characters is a UUID in text form without braces: 32 digits and 4 hyphens.
        QCOMPARE(param.clientUuid.size(), 36);
        QCOMPARE(param.packages.size(), 1);
        QCOMPARE(param.packages.at(0).id, QStringLiteral("com.kelto.plugin.a.b"));
        QCOMPARE(param.packages.at(0).type, QStringLiteral("plugin"));
        QCOMPARE(param.packages.at(0).version, QStringLiteral("1.0.3"));
        QVERIFY(param.packages.at(0).reserved.isEmpty());

        // Once its version is recorded the program joins the report, ahead of the plugin and with
        // its own type.
        recordVersion(kAppUid, "1.6.9");
        param = manager.buildBootReportParam();
        QCOMPARE(param.packages.size(), 2);
        QCOMPARE(param.packages.at(0).id, kAppUid);
        QCOMPARE(param.packages.at(0).type, QStringLiteral("software"));
    }

    void checkAgainstStandIn()
    {
        StandInServer server;
        QVERIFY(server.listen());
        installMakerServices(server);
        // Requests meant for the production host go to the local server instead; this has to be in
        // place before the first check.
        HttpApiHelper::setBaseUrlRedirectsForTesting(
            {{QStringLiteral("http://%1:8089").arg(kelto::build::kProdIotHost), server.baseUrl()}});
        GlobalI18n::setTranslationBaseUrlForTesting(server.baseUrl());
        // The language is forced before instance() creates the object; the report then carries
        // "en-US", as checked below.
        GlobalI18n::setForcedLanguage(1);
        GlobalI18n::instance();
        recordVersion(kAppUid, "1.6.9");

        SoftwareUpdateManager manager;
        QSignalSpy spy(&manager, &SoftwareUpdateManager::signalSoftwareUpdateInfo);
        manager.checkSoftwareUpdate();
        // The second call starts while the first is still waiting for its reply; each must give
        // one request and one emission.
        manager.checkSoftwareUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        QTest::qWait(50); // a doubled connection would show a third emission here
        QCOMPARE(spy.count(), 2);
        QCOMPARE(server.requestCount("/iot/device/boot-report"), 2);

        const RecordedRequest request = server.requestsTo("/iot/device/boot-report").first();
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("lang").toString(), QStringLiteral("en-US"));
        // No plugin is installed and only the program's version is recorded, so one package is
        // reported.
        QCOMPARE(body.value("packages").toArray().size(), 1);
        QCOMPARE(body.value("packages").toArray().at(0).toObject().value("type").toString(),
                 QStringLiteral("software"));

        const auto updates = spy.at(0).at(0).value<QMap<QString, SoftwareUpdateInfo>>();
        QCOMPARE(updates.keys(), QStringList{kAppUid});
        QCOMPARE(updates.value(kAppUid).downloadUrl, server.url("/files/KeltoLumraSetup.bin"));
        QCOMPARE(updates.value(kAppUid).to, QStringLiteral("1.7.0"));

        // The translation object and the redirects are process-wide, so both are undone before the
        // test's server goes away.
        GlobalI18n::deleteInstance();
        HttpApiHelper::setBaseUrlRedirectsForTesting({});
    }
};

QTEST_GUILESS_MAIN(TestSoftwareUpdateManager)
#include "tst_softwareupdatemanager.moc"
