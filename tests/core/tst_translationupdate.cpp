/*
 * Runs the translation update of GlobalI18n against a local HTTP server with scripted replies and
 * a throwaway application folder. The static helpers for version order, reply parsing and pack
 * writing are called directly. The update tests first put the record, the packs and the replies in
 * place, then call startAndWait(), because creating the instance already starts the update.
 * Afterwards they judge the run by the requests the server recorded, the files on disk and the
 * logged messages.
 */
#include "core/AppConstants.h"
#include "core/GlobalI18n.h"
#include "tests/fixtures/StandInServer.h"
#include "platform/SystemLanguage.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include <memory>

using kelto::test::MessageLog;
using kelto::test::RecordedRequest;
using kelto::test::ScriptedReply;
using kelto::test::StandInServer;
using kelto::test::TestAppDir;

// Lets ScriptedReply be a column type in the data tables; addColumn and QFETCH need it as a
// metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kelto::test::ScriptedReply)

namespace {

const QString kVersionPath = QStringLiteral("/i18n/version/projectSnapshot");
const QString kExportPath = QStringLiteral("/i18n/version/exportJson");
// The text key followed through every stage: export reply, pack file on disk and the result of
// tr().
const QString kHomeKey = QStringLiteral("KeltoLumra_LeftSideBar_Item_Home");
// A readable English pack, so that rows of decision() which use it are not sent to download merely
// because this file is missing or broken.
const QByteArray kEnglishPack = R"({"projectVersionNum": "V2", "KeltoLumra_LeftSideBar_Item_Home": "Home"})";

// Ids count up from 1 in list order, so a test can tell which entry was picked even when two share
// a version: in V2, V1, V2 the two V2 entries have ids 1 and 3.
QByteArray versionList(const QStringList &versions)
{
    QJsonArray data;
    int id = 1;
    for (const QString &version : versions)
        data.append(QJsonObject{{"id", id++}, {"title", "snapshot"}, {"versionNum", version},
                                {"archiveFlag", false}, {"deleteFlag", false}});
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", data}}).toJson();
}

// Passing an empty object for a language gives a well-formed reply without texts for it, which
// exportWithOneEmptyLanguage() relies on.
QByteArray exportBody(const QString &version, const QJsonObject &zh, const QJsonObject &en)
{
    const QJsonObject data{{"name", "KeltoLumra"}, {"comment", "hub"}, {"projectId", 2},
                           {"projectVersionNum", version},
                           {"projectVersionCreateTime", "2024-05-01 10:00:00"},
                           {"zh_CN", zh}, {"en_US", en}};
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", data}}).toJson();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and, for functions with a data
// table, around each row. Every row therefore starts with an empty record, its own folder and a
// server that has counted no requests.
class TestTranslationUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppDir> m_app;
    // Replaced for every row, so request counts cover one row only. Within a row they add up over
    // several starts of the service.
    std::unique_ptr<StandInServer> m_server;

    void writeFile(const QString &relative, const QByteArray &content)
    {
        kelto::test::writeFile(m_app->filePath(relative), content);
    }
    QByteArray readFile(const QString &relative)
    {
        return kelto::test::readAll(m_app->filePath(relative));
    }
    // The default text differs from the one in the scripted export, so a check on the text shows
    // whether the old or the new pack was read.
    void writeLocalChinesePack(const QString &version, const QString &homeText = "旧首页")
    {
        writeFile("translations/keltolumra_zh_CN.json",
                  QJsonDocument(QJsonObject{{"projectVersionNum", version}, {kHomeKey, homeText}}).toJson());
    }
    // A null record leaves the key out of the file altogether, which stands for a program that has
    // never finished an update. The language line is written either way.
    void writeRecord(const QString &record)
    {
        QByteArray ini = "[Language]\nCUR_LANGUAGE=zh_CN\n";
        if (!record.isNull())
            ini += "KELTOLUMRA_LAST_TRANS_APP_VERSION=" + record.toUtf8() + "\n";
        writeFile("config/language.ini", ini);
    }
    // Reads the raw file instead of asking the service, so it shows what really reached the disk.
    // The key with its equals sign is 34 characters long, hence mid(34); change both together. A
    // missing key gives a null string.
    QString record()
    {
        for (const QByteArray &line : readFile("config/language.ini").split('\n')) {
            if (line.startsWith("KELTOLUMRA_LAST_TRANS_APP_VERSION="))
                return QString::fromUtf8(line.mid(34)).trimmed();
        }
        return QString();
    }
    // The default V5 is deliberately unlike the versions offered in decision(). A pack that says
    // V5 proves its version came from the export body and not from the request.
    void scriptGoodExport(const QString &version = "V5")
    {
        m_server->setReply("GET", kExportPath,
                           ScriptedReply::json(exportBody(version, {{kHomeKey, "首页"}}, {{kHomeKey, "Home"}})));
    }
    // Creates the service and waits (bounded) until its update has ended.
    GlobalI18n *startAndWait()
    {
        GlobalI18n *i18n = GlobalI18n::instance();
        // The macro contains a plain return on failure, which does not fit a function returning a
        // pointer, so it sits in a lambda. A timeout after 10 seconds marks the test as failed,
        // but the caller still goes on with the returned instance. The event loop keeps running
        // during the wait.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!i18n->isUpdateInProgress(), 10000); }();
        return i18n;
    }

private slots:
    // The address of the server must be set before anything creates the instance, since the update
    // starts with it. The system language is fixed so that results do not depend on the machine
    // running the test.
    void init()
    {
        m_app = std::make_unique<TestAppDir>();
        m_server = std::make_unique<StandInServer>();
        QVERIFY(m_server->listen());
        GlobalI18n::setTranslationBaseUrlForTesting(m_server->baseUrl());
        kelto::platform::setSystemUiLanguageChineseForTesting(1);
    }
    // The instance goes first, so it is gone before the server and folder it works with. The
    // overrides are static and would outlive the row; without the reset, the 300 ms timeout of the
    // failure tests would carry over into later ones.
    void cleanup()
    {
        GlobalI18n::deleteInstance();
        GlobalI18n::setTransferTimeoutForTesting(0);
        GlobalI18n::setTranslationBaseUrlForTesting(QString());
        kelto::platform::setSystemUiLanguageChineseForTesting(-1);
        m_server.reset();
        m_app.reset();
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        // A leading capital V is dropped before comparing, so this is 1.2.0 against 1.1.9.
        QTest::newRow("V prefix") << "V1.2.0" << "1.1.9" << true;
        QTest::newRow("trailing zero") << "1.2" << "1.2.0" << false;
        // Parts compare as numbers: 10 is greater than 9, although "1.10" sorts before "1.9" as
        // text.
        QTest::newRow("numeric parts") << "1.10" << "1.9" << true;
        QTest::newRow("numeric parts reversed") << "1.9" << "1.10" << false;
        // A lower-case v is not dropped. The part "v1" is no number and counts as 0, so {0, 3} is
        // compared with {1, 2} and is not newer.
        QTest::newRow("lower-case v") << "v1.3" << "1.2" << false;
        QTest::newRow("equal") << "V2" << "2" << false;
        QTest::newRow("longer") << "1.2.0.1" << "1.2" << true;
        // An empty part counts as 0: {1, 0, 3} against {1, 0, 2}.
        QTest::newRow("empty parts") << "1..3" << "1.0.2" << true;
        QTest::newRow("garbage part") << "1.x" << "1.0" << false;
        QTest::newRow("empty vs empty") << "" << "" << false;
        QTest::newRow("app upgrade") << "1.6.9" << "1.6.8" << true;
    }
    // The result means strictly newer, so equal versions give false in both directions.
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(GlobalI18n::compareVersions(a, b), newer);
    }

    // Pins the splitting that compareVersions() results rest on: unreadable and empty parts become
    // 0, and an empty string yields one part, {0}, rather than an empty list.
    void versionParts()
    {
        QCOMPARE(GlobalI18n::versionParts("V1.10.3"), QList<int>({1, 10, 3}));
        QCOMPARE(GlobalI18n::versionParts("v1.3"), QList<int>({0, 3}));
        QCOMPARE(GlobalI18n::versionParts("1..x"), QList<int>({1, 0, 0}));
        QCOMPARE(GlobalI18n::versionParts(""), QList<int>({0}));
    }

    void parseVersionReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("textOrVersion"); // error prefix, or the chosen versionNum
        QTest::addColumn<int>("id");
        // The second entry wins because 10 beats 9 in the second part; a text comparison would
        // have picked V1.9.
        QTest::newRow("newest by number") << versionList({"V1.2", "V1.10", "V1.9"}) << true << "V1.10" << 2;
        // On a tie the earlier entry stays, so the id is 1 and not 3.
        QTest::newRow("first of equals") << versionList({"V2", "V1", "V2"}) << true << "V2" << 1;
        QTest::newRow("trimmed") << versionList({" V3 "}) << true << "V3" << 1;
        // The number 7 is passed over, and the object behind it is still found.
        QTest::newRow("element not an object")
            << QByteArray(R"({"code":0,"data":[7,{"id":4,"versionNum":"V1"}]})") << true << "V1" << 4;
        QTest::newRow("not json") << QByteArray("<html>") << false << "版本JSON解析错误:" << 0;
        QTest::newRow("code not 0") << QByteArray(R"({"code":5,"msg":"busy","data":[{}]})") << false
                                    << "服务端版本接口失败:busy" << 0;
        QTest::newRow("code missing") << QByteArray(R"({"msg":"m","data":[{}]})") << false
                                      << "服务端版本接口失败:m" << 0;
        // The code has to be a JSON number; the string "0" is treated as a failure like any other
        // code.
        QTest::newRow("code not integer") << QByteArray(R"({"code":"0","data":[{}]})") << false
                                          << "服务端版本接口失败:" << 0;
        QTest::newRow("empty data") << QByteArray(R"({"code":0,"data":[]})") << false << "版本接口data为空" << 0;
        QTest::newRow("data not array") << QByteArray(R"({"code":0,"data":{}})") << false << "版本接口data为空" << 0;
    }
    // Errors are compared by their beginning only, because the JSON parser adds its own wording
    // after the colon.
    void parseVersionReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, textOrVersion);
        QFETCH(int, id);
        TranslationVersionInfo newest;
        QString error;
        QCOMPARE(GlobalI18n::parseVersionReply(body, newest, error), ok);
        if (ok) {
            QCOMPARE(newest.versionNum, textOrVersion);
            QCOMPARE(newest.id, id);
        } else {
            QVERIFY2(error.startsWith(textOrVersion), qPrintable(error));
        }
    }

    // One Chinese and two English texts are used, so mixing up the languages would show in the
    // sizes. After the two failing calls only the error is examined, not what is left in the
    // reused result.
    void parseExportReply()
    {
        TranslationExport exported;
        QString error;
        QVERIFY(GlobalI18n::parseExportReply(exportBody("V4", {{"a", "甲"}}, {{"a", "A"}, {"b", "B"}}),
                                             exported, error));
        QVERIFY(exported.valid);
        QCOMPARE(exported.projectVersionNum, QStringLiteral("V4"));
        QCOMPARE(exported.projectId, 2);
        QCOMPARE(exported.zhCN.size(), 1);
        QCOMPARE(exported.enUS.size(), 2);
        QVERIFY(!GlobalI18n::parseExportReply(R"({"code":1,"msg":"nope"})", exported, error));
        QCOMPARE(error, QStringLiteral("导出接口失败:nope"));
        QVERIFY(!GlobalI18n::parseExportReply("not json", exported, error));
        QVERIFY(error.startsWith("导出JSON解析错误:"));
    }

    // record: null = no record; local: null = no local Chinese pack.
    void decision_data()
    {
        // The rows depend on the program version: AppConstants::kAppVersion must be newer than
        // 1.6.8 but not newer than 1.6.9. Raising it beyond that turns the 1.6.9 rows into
        // upgrades, so the records here must be raised with it.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("english"); // the local English pack; null = none
        // The local V9 is newer than the server's V1 and the download still happens: a missing
        // record outweighs the version comparison.
        QTest::newRow("first start") << QString() << "V9" << QStringList{"V1"} << true
                                     << "未找到上次翻译更新程序版本记录，首次启动强制拉取翻译包" << kEnglishPack;
        // Both sides have V2, so only the older program version in the record can cause this
        // download.
        QTest::newRow("program upgrade") << "1.6.8" << "V2" << QStringList{"V2"} << true
                                         << "检测到程序版本升级:" << kEnglishPack;
        QTest::newRow("newer server pack") << "1.6.9" << "V2" << QStringList{"V3"} << true
                                           << "检测到翻译新版本:" << kEnglishPack;
        QTest::newRow("no local pack") << "1.6.9" << QString() << QStringList{"V1"} << true
                                       << "检测到翻译新版本:" << kEnglishPack;
        // The local V1.9 is measured against V1.10, the highest on offer, not against the first or
        // last entry of the list.
        QTest::newRow("newest by number") << "1.6.9" << "V1.9" << QStringList{"V1.2", "V1.10", "V1.9"}
                                          << true << "检测到翻译新版本:" << kEnglishPack;
        QTest::newRow("up to date") << "1.6.9" << "V2" << QStringList{"V2"} << false << "翻译包已是最新版本" << kEnglishPack;
        QTest::newRow("server older") << "1.6.9" << "V3" << QStringList{"V2"} << false << "翻译包已是最新版本" << kEnglishPack;
        // An empty version counts as {0}, which is not newer than V2.
        QTest::newRow("all versions empty") << "1.6.9" << "V2" << QStringList{"", ""} << false
                                            << "翻译包已是最新版本" << kEnglishPack;
        // A record from a later program is no upgrade. It also stays at 1.7.0 instead of being set
        // back.
        QTest::newRow("record newer than program") << "1.7.0" << "V2" << QStringList{"V2"} << false
                                                   << "翻译包已是最新版本" << kEnglishPack;
        // With no record even an empty version is requested, so the export query carries
        // versionNum without a value.
        QTest::newRow("first start, empty server version") << QString() << "V2" << QStringList{""}
                                                           << true << "首次启动强制拉取翻译包" << kEnglishPack;
        // The Chinese pack matches the server, yet an English pack cut off in mid-object is enough
        // to fetch both again.
        QTest::newRow("english pack damaged") << "1.6.9" << "V2" << QStringList{"V2"} << true
                                              << "本地翻译包缺失或无法解析:" << QByteArray("{\"projectVersionNum\": \"V2\",");
        QTest::newRow("english pack missing") << "1.6.9" << "V2" << QStringList{"V2"} << true
                                              << "本地翻译包缺失或无法解析:" << QByteArray();
    }
    // Everything is seeded before startAndWait(), and the log is opened before it too, so that
    // messages from the very start of the update are caught.
    void decision()
    {
        QFETCH(QString, record);
        QFETCH(QString, local);
        QFETCH(QStringList, server);
        QFETCH(bool, download);
        QFETCH(QString, message);
        QFETCH(QByteArray, english);
        writeRecord(record);
        if (!local.isNull())
            writeLocalChinesePack(local);
        if (!english.isNull())
            writeFile("translations/keltolumra_en_US.json", english);
        m_server->setReply("GET", kVersionPath, ScriptedReply::json(versionList(server)));
        scriptGoodExport();

        MessageLog log;
        GlobalI18n *i18n = startAndWait();
        QVERIFY(!i18n->isDownloadInProgress());
        QVERIFY2(log.contains(message), qPrintable(log.all().join('\n')));

        // The version list: once, with the project id and the one header of its own.
        const QList<RecordedRequest> checks = m_server->requestsTo(kVersionPath);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks.first().query.queryItemValue("projectId"), QStringLiteral("2"));
        QCOMPARE(checks.first().header("Content-Type"), QByteArray("application/json;charset=utf-8"));

        const QList<RecordedRequest> exports = m_server->requestsTo(kExportPath);
        QCOMPARE(exports.size(), download ? 1 : 0);
        if (!download) {
            // The qualifier is needed because the fetched column named record hides the member
            // function. Without a download the record must stay exactly as seeded.
            QCOMPARE(this->record(), record.isNull() ? QString() : record);
            return;
        }
        // Works out the expected choice with the same strict comparison, so the first of equal
        // versions stays: V1.2, V1.10, V1.9 gives V1.10.
        QString newest = server.first();
        for (const QString &v : server) {
            if (GlobalI18n::compareVersions(v, newest))
                newest = v;
        }
        const RecordedRequest &request = exports.first();
        QCOMPARE(request.query.queryItemValue("projectId"), QStringLiteral("2"));
        QCOMPARE(request.query.queryItemValue("versionNum"), newest);
        QCOMPARE(request.query.allQueryItemValues("langs"), QStringList({"zh_CN", "en_US"}));
        // Looks at the undecoded request line. The closing ampersand proves that the value ends
        // there and that another parameter follows, also when the version is empty.
        QVERIFY2(request.target.contains("versionNum=" + QUrl::toPercentEncoding(newest) + "&"),
                 request.target.constData());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));

        // What is recorded is the version of the program, not that of the pack; the pack carries
        // its own inside the file.
        QCOMPARE(this->record(), AppConstants::kAppVersion);
        // Index 0 is the Chinese pack and 1 the English one, here and in writeTranslationFile().
        const TranslationPack zh = GlobalI18n::readTranslationPack(GlobalI18n::translationFilePath(0));
        const TranslationPack en = GlobalI18n::readTranslationPack(GlobalI18n::translationFilePath(1));
        QVERIFY(zh.valid && en.valid);
        QCOMPARE(zh.projectVersionNum, QStringLiteral("V5"));
        QCOMPARE(zh.texts.value(kHomeKey), QStringLiteral("首页"));
        QCOMPARE(en.texts.value(kHomeKey), QStringLiteral("Home"));
        QCOMPARE(en.name, QStringLiteral("KeltoLumra"));
        // Packs are written to a temporary name and then renamed, so after success no .tmp file
        // may remain.
        QVERIFY(!QFileInfo::exists(GlobalI18n::translationFilePath(0) + ".tmp"));
        QVERIFY(!QFileInfo::exists(GlobalI18n::translationFilePath(1) + ".tmp"));
    }

    // Unencoded, the ampersand would start a new parameter and the hash sign would end the query,
    // losing what follows. Checking langs as well shows that the parameters after the version
    // survived.
    void versionValueIsPercentEncoded()
    {
        writeRecord(QString());
        m_server->setReply("GET", kVersionPath, ScriptedReply::json(versionList({"V1+2&x=y#z"})));
        scriptGoodExport();
        startAndWait();
        const QList<RecordedRequest> exports = m_server->requestsTo(kExportPath);
        QCOMPARE(exports.size(), 1);
        // Full decoding is needed because the default form leaves delimiters such as the encoded
        // ampersand as they are.
        QCOMPARE(exports.first().query.queryItemValue("versionNum", QUrl::FullyDecoded),
                 QStringLiteral("V1+2&x=y#z"));
        QCOMPARE(exports.first().query.allQueryItemValues("langs"), QStringList({"zh_CN", "en_US"}));
    }

    void versionCheckFailureDownloadsNothing_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        ScriptedReply stall;
        stall.stall = true;
        QTest::newRow("stall past the timeout") << stall;
        QTest::newRow("not found") << ScriptedReply::notFound();
        QTest::newRow("not json") << ScriptedReply::json("{oops");
        QTest::newRow("code not 0") << ScriptedReply::json(R"({"code":500,"msg":"down"})");
        QTest::newRow("empty data") << ScriptedReply::json(R"({"code":0,"data":[]})");
    }
    // The missing record would force a download and a good export is scripted, so zero export
    // requests can only result from the failed check. The record stays absent, so the next start
    // counts as a first start again.
    void versionCheckFailureDownloadsNothing()
    {
        QFETCH(ScriptedReply, reply);
        // Ends the stalled row after 300 ms, well inside the 10 seconds startAndWait() allows.
        GlobalI18n::setTransferTimeoutForTesting(300);
        writeRecord(QString());
        m_server->setReply("GET", kVersionPath, reply);
        scriptGoodExport();
        startAndWait();
        QCOMPARE(m_server->requestCount(kVersionPath), 1);
        QCOMPARE(m_server->requestCount(kExportPath), 0);
        QVERIFY(!QFileInfo::exists(GlobalI18n::translationFilePath(0)));
        QCOMPARE(record(), QString());
    }

    void exportFailureKeepsPacksAndRecord_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        ScriptedReply stall;
        stall.stall = true;
        ScriptedReply cut = ScriptedReply::json(exportBody("V5", {{kHomeKey, "首页"}}, {{kHomeKey, "Home"}}));
        // The connection closes after 20 bytes, far short of the whole reply, so the update sees a
        // transfer that began but did not finish.
        cut.closeAfterBytes = 20;
        QTest::newRow("stall past the timeout") << stall;
        QTest::newRow("closed mid-body") << cut;
        QTest::newRow("not found") << ScriptedReply::notFound();
        QTest::newRow("not json") << ScriptedReply::json("[[[");
        QTest::newRow("code not 0") << ScriptedReply::json(R"({"code":1,"msg":"no such version"})");
    }
    // The old record 1.6.8 makes the download due. When it fails, the record must not move to the
    // current version, or the next start would no longer see the upgrade and try again.
    void exportFailureKeepsPacksAndRecord()
    {
        QFETCH(ScriptedReply, reply);
        GlobalI18n::setTransferTimeoutForTesting(300);
        writeRecord("1.6.8");
        writeLocalChinesePack("V1");
        const QByteArray before = readFile("translations/keltolumra_zh_CN.json");
        m_server->setReply("GET", kVersionPath, ScriptedReply::json(versionList({"V2"})));
        m_server->setReply("GET", kExportPath, reply);
        GlobalI18n *i18n = startAndWait();
        QVERIFY(!i18n->isDownloadInProgress());
        QCOMPARE(m_server->requestCount(kExportPath), 1);
        // Compared byte by byte, so even rewriting the same texts in another layout would be
        // noticed.
        QCOMPARE(readFile("translations/keltolumra_zh_CN.json"), before);
        QVERIFY(!QFileInfo::exists(GlobalI18n::translationFilePath(1)));
        QCOMPARE(record(), QStringLiteral("1.6.8"));
    }

    // The languages are written independently: the empty Chinese part is skipped and its old file
    // kept, while the English pack is still stored. The record is withheld unless both succeed, so
    // the next start downloads again.
    void exportWithOneEmptyLanguage()
    {
        writeRecord(QString());
        writeLocalChinesePack("V1", "旧首页");
        const QByteArray before = readFile("translations/keltolumra_zh_CN.json");
        m_server->setReply("GET", kVersionPath, ScriptedReply::json(versionList({"V2"})));
        m_server->setReply("GET", kExportPath,
                           ScriptedReply::json(exportBody("V2", QJsonObject(), {{kHomeKey, "Home"}})));
        MessageLog log;
        startAndWait();
        QCOMPARE(readFile("translations/keltolumra_zh_CN.json"), before);
        QCOMPARE(GlobalI18n::readTranslationPack(GlobalI18n::translationFilePath(1)).texts.value(kHomeKey),
                 QStringLiteral("Home"));
        QVERIFY(log.contains("写入翻译文件失败: 服务端返回该语言翻译词条为空，跳过写入"));
        QCOMPARE(record(), QString());
    }

    void leftoverTemporaryFileIsReused()
    {
        writeRecord(QString());
        // The leftover is much longer than the new pack. Were it not truncated on opening, the
        // remaining braces would follow the new JSON and make the pack unreadable.
        writeFile("translations/keltolumra_en_US.json.tmp", QByteArray(100000, '{'));
        m_server->setReply("GET", kVersionPath, ScriptedReply::json(versionList({"V2"})));
        scriptGoodExport("V2");
        startAndWait();
        QVERIFY(!QFileInfo::exists(GlobalI18n::translationFilePath(1) + ".tmp"));
        const TranslationPack en = GlobalI18n::readTranslationPack(GlobalI18n::translationFilePath(1));
        QVERIFY(en.valid);
        QCOMPARE(en.texts.value(kHomeKey), QStringLiteral("Home"));
    }

    // A running instance keeps the texts it loaded at its start, even though the new files are
    // already on disk. They take effect once a new instance reads them.
    void newPacksApplyAtNextStartOnly()
    {
        writeRecord(QString());
        writeLocalChinesePack("V1", "旧首页");
        m_server->setReply("GET", kVersionPath, ScriptedReply::json(versionList({"V2"})));
        scriptGoodExport("V2");
        GlobalI18n *i18n = startAndWait();
        QCOMPARE(m_server->requestCount(kExportPath), 1);
        QCOMPARE(i18n->tr(kHomeKey), QStringLiteral("旧首页"));

        // Without this, instance() would hand back the same object, and neither the loading nor
        // the version check would run again.
        GlobalI18n::deleteInstance();
        i18n = startAndWait();
        QCOMPARE(i18n->tr(kHomeKey), QStringLiteral("首页"));
        // Record current and packs current: the second start checks but does not download.
        QCOMPARE(m_server->requestCount(kVersionPath), 2);
        QCOMPARE(m_server->requestCount(kExportPath), 1);
    }

    void writeFailuresLeaveThePack_data()
    {
        QTest::addColumn<QString>("blocker"); // made a non-empty folder
        QTest::addColumn<QString>("error");
        QTest::newRow("temporary file cannot be opened") << "keltolumra_en_US.json.tmp" << "临时文件创建失败";
        QTest::newRow("rename fails") << "keltolumra_en_US.json" << "临时文件替换失败";
    }
    // A folder cannot be opened as a file, and a rename cannot replace one that has contents.
    // Blocking either path this way makes the chosen step fail without touching file permissions.
    void writeFailuresLeaveThePack()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, error);
        QVERIFY(QDir().mkpath(m_app->filePath("translations/" + blocker + "/inside")));
        TranslationExport exported;
        QString parseError;
        QVERIFY(GlobalI18n::parseExportReply(exportBody("V2", {{"a", "甲"}}, {{"a", "A"}}), exported,
                                             parseError));
        QString text;
        QVERIFY(!GlobalI18n::writeTranslationFile(exported, 1, text));
        QVERIFY2(text.startsWith(error), qPrintable(text));
        QVERIFY(QFileInfo(m_app->filePath("translations/" + blocker + "/inside")).isDir());
        // After a failed rename the temporary file must be removed. The other row is left out
        // because there the .tmp path is the blocking folder itself.
        if (!blocker.endsWith(".tmp"))
            QVERIFY(!QFileInfo::exists(GlobalI18n::translationFilePath(1) + ".tmp"));
        // The Chinese pack has its own paths, so the blocked English one does not stop it from
        // being written.
        QVERIFY(GlobalI18n::writeTranslationFile(exported, 0, text));
    }
};


// Provides a main with an event loop, which the network traffic needs, but without a display. The
// .moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTranslationUpdate)
#include "tst_translationupdate.moc"
