#include "core/ConfigManager.h"
#include "core/HttpApiHelper.h"
#include "tests/fixtures/MakerServices.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"

#include <kelto/BuildSettings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kelto::test;

namespace {

// The name under which the ini file is registered in initTestCase(); setEnv() writes through the
// same name.
const QString kVersionConfig = QStringLiteral("AppVersionInfo");

// These six spell the addresses out apart from HttpApiHelper, which makes them usable both as
// expected values and as keys of the redirect table.
QString prodIot() { return QStringLiteral("http://%1:8089").arg(kelto::build::kProdIotHost); }
QString prodApi() { return QStringLiteral("https://%1").arg(kelto::build::kProdApiHost); }
// Shares its host with the production address and differs only in the port, 8622 against 8089, so
// a redirect has to be matched on more than the host.
QString testIot() { return QStringLiteral("http://%1:8622").arg(kelto::build::kProdIotHost); }
QString testApi() { return QStringLiteral("http://%1:5555").arg(kelto::build::kTestApiHost); }
QString localIot() { return QStringLiteral("http://%1:8089").arg(kelto::build::kLocalIotHost); }
QString localApi() { return QStringLiteral("http://%1:5555").arg(kelto::build::kLocalApiHost); }

// Changes the setting that decides the base addresses. It stays in the config until written again,
// which is why init() sets it back to production.
void setEnv(const QString &env)
{
    ConfigManager::instance()->setValue(kVersionConfig, QStringLiteral("Info/env"), env);
}

// Broken JSON and a root that is not an object both give an empty object.
QJsonObject parse(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// Collected Qt log lines, to prove what the client does and does not write.
QStringList g_log;
// Qt takes a plain function as message handler, without room for captured state, so the lines go
// into a global list. logsCarryNoQueryOrSecret() empties it before use.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

} // namespace

class TestHttpApiHelper : public QObject
{
    Q_OBJECT

    TestAppDir m_app;
    StandInServer m_prod;  // production addresses lead here
    StandInServer m_other; // test environment addresses lead here
    // Built anew for each test, so a late reply to an earlier test's request has no client left to
    // report it.
    std::unique_ptr<HttpApiHelper> m_http;

    using Batch = QList<QVariantList>;

private slots:
    void initTestCase()
    {
        // Has to come before the first setEnv() in init(), which writes into this config.
        ConfigManager::instance()->addConfig(kVersionConfig, QStringLiteral("config/AppVersionInfo.ini"));
        // Both servers listen before the redirects are built, as those need the address a server
        // can be reached at.
        QVERIFY(m_prod.listen());
        QVERIFY(m_other.listen());
        installMakerServices(m_prod);
        installMakerServices(m_other);
        // The redirects are static and apply to clients made later. The two local addresses are
        // left out, so a test that picks the local environment must not send requests;
        // baseAddressTable() only asks for the addresses.
        HttpApiHelper::setBaseUrlRedirectsForTesting({{prodIot(), m_prod.baseUrl()},
                                                      {prodApi(), m_prod.baseUrl()},
                                                      {testIot(), m_other.baseUrl()},
                                                      {testApi(), m_other.baseUrl()}});
    }

    void init()
    {
        setEnv(QStringLiteral("public_prod_env"));
        for (StandInServer *server : {&m_prod, &m_other}) {
            // Replies scripted by an earlier test go first, then the fixture services are put in
            // again. The recorded requests are emptied last, so the counts in a test start at 0.
            server->clearReplies();
            installMakerServices(*server);
            server->clearRequests();
        }
        m_http = std::make_unique<HttpApiHelper>();
    }

    void cleanup()
    {
        // The client goes before the connections are cut, so that breaking off a stalled reply
        // cannot raise errors in it.
        m_http.reset();
        m_prod.closeAllConnections();
        m_other.closeAllConnections();
    }

    void cleanupTestCase()
    {
        HttpApiHelper::setBaseUrlRedirectsForTesting({});
    }

    // Compares names and order exactly, including those spelled "signa". A signal that is added,
    // renamed or moved fails here until the list follows.
    void signalsInDeclarationOrder()
    {
        const QStringList expected{
            "signalGetIotUpperTypeListReply", "signalGetThumbnailImageBatchReply", "signalGetOriginalImageReply",
            "signalGetIotUpperPluginInfoReply", "signalGetIotUpperPluginFileReply",
            "signalGetIotUpperPluginFileDownloadProgress", "signalGetNewsInfoReply", "signalGetNewsImageBatchReply",
            "signalGetRecommendedGameInfoReply", "signalGetRecommendedGameImageBatchReply",
            "signalGetTutorialDetailInfoBatchReply", "signalGetTutorialDetailImageBatchReply",
            "signalGetTutorialAllDeviceInfoReply", "signalGetTutorialDeviceImageBatchReply",
            "signalPostIotBootReportReply", "signalGetKeltoLumraFileReply", "signalGetKeltoLumraFileDownloadProgress",
            "signalPostUserFeedbackInfoReply", "signalGetQiniuyunImageTokenReply",
            "signalGetQiniuyunImageToken2Reply", "signalPostUserAvatarImage", "signalPostUserNickName",
            "signalWxLoginReply", "signaResetPasswordByEmailCodeReply", "signaRegisterByEmailCodeReply",
            "signaSendVerificationCodeByEmailReply", "signalSignInByEmailReply", "signalMobileAndCodeLoginReply",
            "signalSendCodeReply", "signalGetUserImageReply", "signalGetUserInfoReply"};
        QStringList actual;
        // Starting at methodOffset() leaves out what QObject brings, such as destroyed(). The
        // filter by type then drops slots and invokable methods.
        const QMetaObject *meta = &HttpApiHelper::staticMetaObject;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                actual << QString::fromLatin1(meta->method(i).name());
        }
        QCOMPARE(actual, expected);
        // Receivers connect by name across queued connections.
        QVERIFY(QMetaType::type("QVector<kelto::var::TutorialDetail>") != QMetaType::UnknownType);
    }

    void baseAddressTable_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("iot");
        QTest::addColumn<QString>("api");
        QTest::newRow("prod") << "public_prod_env" << prodIot() << prodApi();
        QTest::newRow("test") << "public_test_env" << testIot() << testApi();
        QTest::newRow("local") << "local_test_env" << localIot() << localApi();
        // An unknown or empty name is treated as production, not as an error.
        QTest::newRow("unknown") << "staging" << prodIot() << prodApi();
        QTest::newRow("empty") << "" << prodIot() << prodApi();
    }
    // The redirects do not show here: the client reports its real base addresses and swaps them
    // only when it sends.
    void baseAddressTable()
    {
        QFETCH(QString, env);
        QFETCH(QString, iot);
        QFETCH(QString, api);
        setEnv(env);
        QCOMPARE(m_http->iotBaseUrl(), iot);
        QCOMPARE(m_http->apiBaseUrl(), api);
    }

    // One client sees both settings, so the address must be read for each request and not kept
    // from construction. The first call reaches the test server; "something else" is unknown and
    // reaches the production one, with the other count staying at 1.
    void envChangeTakesEffectWithNextRequest()
    {
        QSignalSpy spy(m_http.get(), &HttpApiHelper::signalGetIotUpperTypeListReply);
        setEnv(QStringLiteral("public_test_env"));
        m_http->getIotUpperTypeList(QStringLiteral("zh-CN"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QCOMPARE(m_other.requestCount("/iot/uppertype/list"), 1);

        setEnv(QStringLiteral("something else"));
        m_http->getIotUpperTypeList(QStringLiteral("zh-CN"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        QCOMPARE(m_prod.requestCount("/iot/uppertype/list"), 1);
        QCOMPARE(m_other.requestCount("/iot/uppertype/list"), 1);
    }

    // Every JSON endpoint: method, address, headers and body as the server
    // sees them, and one emission of the fixture's reply on its own signal.
    void requestsAsSent()
    {
        // One row describes a call and what must come of it. The header fields use "-" for an
        // absent header, so that an empty string can mean a header sent with an empty value.
        struct Case
        {
            const char *name;
            std::function<void(HttpApiHelper &)> call;
            const char *signal;
            QByteArray method;
            QByteArray target;
            QByteArray accept;
            QByteArray contentType;  // "-" when absent
            QByteArray authorization; // "-" when absent
            QByteArray body;
        };
        // The rows with this Accept value also expect Authorization "0"; the others expect the
        // caller's token or no such header.
        const QByteArray anon = "application/json;charset=UTF-8";
        const QByteArray json = "application/json";
        BootReportParam param{QStringLiteral("uuid-1"),
                              {{QStringLiteral("com.kelto.software.keltolumra"), QStringLiteral("1.6.9"),
                                QStringLiteral("software"), QString()}}};
        QJsonObject feedback{{"title", "Hi"}, {"name", "Ann"}, {"content", "Text"}, {"email", "a@b.c"},
                             {"imgUrl1", "http://cdn/x.png"}};
        // Targets are given as they travel, percent-encoded: "p+w" becomes "p%2Bw" and "n#w"
        // becomes "n%23w". The language picks the news column, _CN or _EN. The sign-in, register
        // and reset calls are POSTs with an empty body and their values in the query; the phone
        // login sends an empty object in indented form, "{\n}\n". A user lookup with an empty
        // token still sends the header, just empty. The boot report is compact JSON with sorted
        // keys, while the other JSON bodies are indented.
        const QList<Case> cases{
            {"catalogue", [](HttpApiHelper &h) { h.getIotUpperTypeList("zh-CN"); }, "signalGetIotUpperTypeListReply",
             "GET", "/iot/uppertype/list?lang=zh-CN", anon, "-", "0", ""},
            {"plugin list", [](HttpApiHelper &h) { h.getIotUpperPluginInfo(kMakerPluginUid, "en-US"); },
             "signalGetIotUpperPluginInfoReply", "GET",
             "/iot/upperplugin/list?pluginuid=com.kelto.plugin.simracing&lang=en-US", anon, "-", "0", ""},
            {"news cn", [](HttpApiHelper &h) { h.getNewsInfo("zh-CN"); }, "signalGetNewsInfoReply", "GET",
             "/mobile/v1/columnContent/getEffectiveContentByCode?pageNum=1&pageSize=10&code=KELTOLUMRA_News_CN", anon,
             "-", "0", ""},
            {"news en", [](HttpApiHelper &h) { h.getNewsInfo("en-US"); }, "signalGetNewsInfoReply", "GET",
             "/mobile/v1/columnContent/getEffectiveContentByCode?pageNum=1&pageSize=10&code=KELTOLUMRA_News_EN", anon,
             "-", "0", ""},
            {"games", [](HttpApiHelper &h) { h.getRecommendedGameInfo(); }, "signalGetRecommendedGameInfoReply", "GET",
             "/mobile/v1/columnContent/getEffectiveContentByCode?pageNum=1&pageSize=10&code=keltolumra2", anon, "-",
             "0", ""},
            {"tutorial products", [](HttpApiHelper &h) { h.getTutorialAllDeviceInfo(); },
             "signalGetTutorialAllDeviceInfoReply", "GET",
             "/mobile/v1/supportProduct/getSupportProductList?pageNum=1&pageSize=100", anon, "-", "0", ""},
            {"sign in", [](HttpApiHelper &h) { h.signInByEmail(kMakerAccount, kMakerPassword); },
             "signalSignInByEmailReply", "POST",
             "/mobile/v1/userLogin/loginByAccount?account=pilot%40example.com&pwd=fixture%26pass%20word", json, json,
             "-", ""},
            {"email code", [](HttpApiHelper &h) { h.sendVerificationCodeByEmail("a@b.c"); },
             "signaSendVerificationCodeByEmailReply", "GET",
             "/mobile/v1/emailVerification/sendEmailVerificationCode?email=a%40b.c", json, "-", "-", ""},
            {"register", [](HttpApiHelper &h) { h.registerByEmailCode("a@b.c", "p+w", kMakerEmailCode); },
             "signaRegisterByEmailCodeReply", "POST",
             "/mobile/v1/userLogin/regByEmailCheckCode?email=a%40b.c&pwd=p%2Bw&checkCode=246810", json, json, "-", ""},
            {"reset", [](HttpApiHelper &h) { h.resetPasswordByEmailCode("a@b.c", "n#w", "1"); },
             "signaResetPasswordByEmailCodeReply", "POST",
             "/mobile/v1/userLogin/ModifyEmailCountPwd?email=a%40b.c&pwd=n%23w&checkCode=1", json, json, "-", ""},
            {"sms code", [](HttpApiHelper &h) { h.sendVerificationCode(kMakerMobile, "5"); }, "signalSendCodeReply",
             "GET", "/mobile/v1/userLogin/sendVerificationCode?mobile=13800000000&type=5", json, "-", "-", ""},
            {"phone login", [](HttpApiHelper &h) { h.loginByMobileAndCode(kMakerMobile, kMakerSmsCode); },
             "signalMobileAndCodeLoginReply", "POST",
             "/mobile/v1/userLogin/loginByPcAndCode?mobile=13800000000&checkCode=123456", json, json, "-", "{\n}\n"},
            {"wechat", [](HttpApiHelper &h) { h.loginByWxCode(kMakerWxCode); }, "signalWxLoginReply", "GET",
             "/mobile/v1/userLogin/wechatLoginByPcLumra?code=wx-fixture-code", json, "-", "-", ""},
            {"user info", [](HttpApiHelper &h) { h.getUserInfo(kMakerToken); }, "signalGetUserInfoReply", "GET",
             "/mobile/v1/users/getUserInfo", json, "-", kMakerToken, ""},
            {"user info, empty token", [](HttpApiHelper &h) { h.getUserInfo(QString()); }, "signalGetUserInfoReply",
             "GET", "/mobile/v1/users/getUserInfo", json, "-", "", ""},
            {"avatar token", [](HttpApiHelper &h) { h.getQiniuyunImageToken(kMakerToken); },
             "signalGetQiniuyunImageTokenReply", "GET", "/console/v1/utils/getQiNiuToken", json, "-", kMakerToken, ""},
            {"feedback token", [](HttpApiHelper &h) { h.getQiniuyunImageToken2(kMakerToken); },
             "signalGetQiniuyunImageToken2Reply", "GET", "/console/v1/utils/getQiNiuToken", json, "-", kMakerToken,
             ""},
            {"avatar", [](HttpApiHelper &h) { h.postUserAvatarImage("k/1.png", kMakerToken); },
             "signalPostUserAvatarImage", "POST", "/mobile/v1/users/edite", json, json, kMakerToken,
             QJsonDocument(QJsonObject{{"imageUrl", QString(kelto::build::kImageCdnBaseUrl) + "k/1.png"}}).toJson()},
            {"nickname", [](HttpApiHelper &h) { h.postUserNickName("Ann & Bo", kMakerToken); },
             "signalPostUserNickName", "POST", "/mobile/v1/users/edite", json, json, kMakerToken,
             "{\n    \"nickname\": \"Ann & Bo\"\n}\n"},
            {"feedback", [feedback](HttpApiHelper &h) { h.postUserFeedbackInfo(feedback); },
             "signalPostUserFeedbackInfoReply", "POST", "/mobile/v1/guestbook/saveGuestbookByApp", json, json, "-",
             QJsonDocument(feedback).toJson(QJsonDocument::Indented)},
            {"boot report", [param](HttpApiHelper &h) { h.postIotBootReport("en-US", param); },
             "signalPostIotBootReportReply", "POST", "/iot/device/boot-report", json, json, "-",
             R"({"clientUuid":"uuid-1","lang":"en-US","packages":[{"id":"com.kelto.software.keltolumra",)"
             R"("reserved":"","type":"software","version":"1.6.9"}]})"},
        };
        for (const Case &c : cases) {
            m_prod.clearRequests();
            // The "2" is what the SIGNAL() macro puts in front of a signature, which lets the
            // signal be named by a string at run time. isValid() catches a name that does not
            // exist.
            QSignalSpy spy(m_http.get(), QByteArray("2") + c.signal + "(QJsonObject)");
            QVERIFY2(spy.isValid(), c.name);
            c.call(*m_http);
            QTRY_VERIFY2_WITH_TIMEOUT(spy.count() == 1, c.name, 5000);
            // Failures come through the same signal as an empty object, so a filled one shows that
            // the fixture answered.
            QVERIFY2(!spy.at(0).at(0).toJsonObject().isEmpty(), c.name);
            // Guards first() below and shows that the call makes no extra request.
            QCOMPARE(m_prod.requests().size(), 1);
            const RecordedRequest r = m_prod.requests().first();
            const QByteArray label = QByteArray(c.name) + ": ";
            QVERIFY2(r.method == c.method, label + r.method);
            QVERIFY2(r.target == c.target, label + r.target);
            QVERIFY2(r.header("Accept") == c.accept, label + r.header("Accept"));
            // Maps an absent header to "-", which keeps it apart from one sent empty.
            const QByteArray contentType = r.hasHeader("Content-Type") ? r.header("Content-Type") : "-";
            QVERIFY2(contentType == c.contentType, label + contentType);
            const QByteArray authorization = r.hasHeader("Authorization") ? r.header("Authorization") : "-";
            QVERIFY2(authorization == c.authorization, label + authorization);
            QVERIFY2(r.body == c.body, label + r.body);
            // Our headers go out in the set's order: Accept, Content-Type, Authorization.
            QByteArrayList order;
            // Qt adds headers of its own, so only the three set by the client are looked at, by
            // lower-case name since HTTP header names ignore case.
            for (const auto &header : r.headers) {
                const QByteArray name = header.first.toLower();
                if (name == "accept" || name == "content-type" || name == "authorization")
                    order << name;
            }
            // Accept is expected in each row, the others only where the row has a value. The
            // avatar row expects all three, "user info" only accept and authorization.
            QByteArrayList expectedOrder{"accept"};
            if (c.contentType != "-")
                expectedOrder << "content-type";
            if (c.authorization != "-")
                expectedOrder << "authorization";
            QVERIFY2(order == expectedOrder, label + order.join(','));
        }
        // Both token kinds in flight together: each caller hears only its own.
        QSignalSpy first(m_http.get(), &HttpApiHelper::signalGetQiniuyunImageTokenReply);
        // Both calls go to the same address with the same token, so a reply can only be matched to
        // its caller by the request it belongs to.
        QSignalSpy second(m_http.get(), &HttpApiHelper::signalGetQiniuyunImageToken2Reply);
        m_http->getQiniuyunImageToken(kMakerToken);
        m_http->getQiniuyunImageToken2(kMakerToken);
        QTRY_VERIFY_WITH_TIMEOUT(first.count() == 1 && second.count() == 1, 5000);
        QTest::qWait(50); // a stray third emission would show here
        QCOMPARE(first.count() + second.count(), 2);
    }

    // An empty list must appear as an empty array, not be left out. The members come in
    // alphabetical order, id before reserved, type and version, while the packages keep the order
    // given.
    void bootReportBody_data()
    {
        QTest::addColumn<QList<BootReportPackage>>("packages");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("none") << QList<BootReportPackage>{}
                              << QByteArray(R"({"clientUuid":"u","lang":"zh-CN","packages":[]})");
        QTest::newRow("two, in order")
            << QList<BootReportPackage>{{"com.kelto.software.keltolumra", "1.6.9", "software", ""},
                                        {"com.kelto.plugin.a", "2.0", "plugin", ""}}
            << QByteArray(R"({"clientUuid":"u","lang":"zh-CN","packages":[)"
                          R"({"id":"com.kelto.software.keltolumra","reserved":"","type":"software","version":"1.6.9"},)"
                          R"({"id":"com.kelto.plugin.a","reserved":"","type":"plugin","version":"2.0"}]})");
    }
    void bootReportBody()
    {
        QFETCH(QList<BootReportPackage>, packages);
        QFETCH(QByteArray, body);
        QCOMPARE(HttpApiHelper::bootReportBody(QStringLiteral("zh-CN"), {QStringLiteral("u"), packages}), body);
    }

    void queryValuesArriveWhole_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("ampersand") << "a&b" << QByteArray("a%26b");
        // A bare plus is commonly read as a space in a query, so it has to be encoded.
        QTest::newRow("plus") << "a+b" << QByteArray("a%2Bb");
        QTest::newRow("hash") << "a#b" << QByteArray("a%23b");
        QTest::newRow("space") << "a b" << QByteArray("a%20b");
        // The percent sign is encoded itself: "=" becomes %3D and "%3D" becomes %253D. Sent as
        // typed, the text "%3D" would arrive as "=".
        QTest::newRow("equals and percent") << "=%3D" << QByteArray("%3D%253D");
        QTest::newRow("non-ASCII") << QString::fromUtf8("密码") << QByteArray("%E5%AF%86%E7%A0%81");
    }
    void queryValuesArriveWhole()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, encoded);
        QSignalSpy spy(m_http.get(), &HttpApiHelper::signalSignInByEmailReply);
        m_http->signInByEmail(QStringLiteral("x@y.z"), password);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        // value(0) gives an empty record when nothing was recorded, so the check fails instead of
        // reading past the end.
        const RecordedRequest r = m_prod.requests().value(0);
        // The password is the last parameter, so the raw target must end with it. Decoding it
        // again must give back what was passed in.
        QVERIFY2(r.target.endsWith("&pwd=" + encoded), r.target);
        QCOMPARE(r.query.queryItemValue("pwd", QUrl::FullyDecoded), password);
    }

    void failuresGiveEmptyObjects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // Holds valid JSON with a success code, but the root must be an object.
        QTest::newRow("array") << 200 << QByteArray("application/json") << QByteArray(R"([{"code":200}])");
        QTest::newRow("empty") << 200 << QByteArray("application/json") << QByteArray();
        QTest::newRow("html") << 200 << QByteArray("text/html") << QByteArray("<html><body>hi</body></html>");
        // The HTTP status counts before the body: a good object is thrown away when it comes under
        // an error status.
        QTest::newRow("json under 401") << 401 << QByteArray("application/json") << QByteArray(R"({"code":200})");
        QTest::newRow("json under 500") << 500 << QByteArray("application/json") << QByteArray(R"({"code":200})");
    }
    void failuresGiveEmptyObjects()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // One bad reply is given to three endpoints that the client handles along different paths.
        // Each must still emit once, or a waiting caller would never hear of the failure.
        const ScriptedReply reply = ScriptedReply::bytes(body, contentType, status);
        m_prod.setReply("*", "/iot/uppertype/list", reply);                                     // shared parser
        m_prod.setReply("*", "/mobile/v1/columnContent/getEffectiveContentByCode", reply);     // named handler
        m_prod.setReply("*", "/iot/device/boot-report", reply);                                 // boot report
        QSignalSpy parsed(m_http.get(), &HttpApiHelper::signalGetIotUpperTypeListReply);
        QSignalSpy named(m_http.get(), &HttpApiHelper::signalGetRecommendedGameInfoReply);
        QSignalSpy boot(m_http.get(), &HttpApiHelper::signalPostIotBootReportReply);
        m_http->getIotUpperTypeList(QStringLiteral("zh-CN"));
        m_http->getRecommendedGameInfo();
        m_http->postIotBootReport(QStringLiteral("zh-CN"), BootReportParam());
        QTRY_VERIFY_WITH_TIMEOUT(parsed.count() == 1 && named.count() == 1 && boot.count() == 1, 5000);
        QVERIFY(parsed.at(0).at(0).toJsonObject().isEmpty());
        QVERIFY(named.at(0).at(0).toJsonObject().isEmpty());
        QVERIFY(boot.at(0).at(0).toJsonObject().isEmpty());
    }

    void stalledTransferTimesOut()
    {
        m_http->setTransferTimeout(250);
        ScriptedReply stall;
        // The server never completes the reply, so it is the 250 ms timeout set above that ends
        // both requests, well within the 5 s wait.
        stall.stall = true;
        m_prod.setReply("GET", "/iot/uppertype/list", stall);
        m_prod.setReply("GET", "/files/stall.bin", stall);
        QSignalSpy json(m_http.get(), &HttpApiHelper::signalGetIotUpperTypeListReply);
        QSignalSpy file(m_http.get(), &HttpApiHelper::signalGetKeltoLumraFileReply);
        // The warning is required, not just hidden: QtTest fails the test if no such line arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[HttpApiHelper\\] Network error:"));
        m_http->getIotUpperTypeList(QStringLiteral("zh-CN"));
        m_http->getKeltoLumraFile(m_prod.url("/files/stall.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(json.count() == 1 && file.count() == 1, 5000);
        QVERIFY(json.at(0).at(0).toJsonObject().isEmpty());
        QVERIFY(file.at(0).at(0).toByteArray().isEmpty());
    }

    void logsCarryNoQueryOrSecret()
    {
        g_log.clear();
        // Replaces QtTest's own handler for the time of the calls and is put back before the
        // checks, so that their messages are reported as usual.
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        QSignalSpy news(m_http.get(), &HttpApiHelper::signalGetNewsInfoReply);
        QSignalSpy list(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginInfoReply);
        QSignalSpy login(m_http.get(), &HttpApiHelper::signalSignInByEmailReply);
        m_prod.setReply("*", "/iot/upperplugin/list", ScriptedReply::notFound());
        m_prod.setReply("*", "/mobile/v1/userLogin/loginByAccount", ScriptedReply::notFound());
        m_http->getNewsInfo(QStringLiteral("en-GB")); // no column: an empty address
        m_http->getIotUpperPluginInfo(QStringLiteral("secret-uid"), QStringLiteral("zh-CN"));
        m_http->signInByEmail(QStringLiteral("a@b.c"), QStringLiteral("hunter2"));
        QTRY_VERIFY_WITH_TIMEOUT(news.count() == 1 && list.count() == 1 && login.count() == 1, 5000);
        qInstallMessageHandler(previous);
        QVERIFY(news.at(0).at(0).toJsonObject().isEmpty());
        QVERIFY(list.at(0).at(0).toJsonObject().isEmpty());
        const QString all = g_log.join('\n');
        // Three calls fail, but only two of them are expected to log a line with this prefix.
        QCOMPARE(g_log.filter(QRegularExpression("^\\[HttpApiHelper\\] Network error:")).size(), 2);
        // Looks for the values and for a parameter name, so a query printed only in part is found
        // as well.
        QVERIFY2(!all.contains("secret-uid") && !all.contains("hunter2") && !all.contains("pluginuid="),
                 qPrintable(all));
        QVERIFY2(all.contains("/iot/upperplugin/list"), qPrintable(all)); // the address itself stays
    }

    // An emission holds whether it is the last, whether it succeeded, the index and the bytes.
    // Good pictures come one by one with the flags false and true. The batch ends with one more
    // emission without bytes: after three good pictures it is {true, true, 3}, with the index
    // equal to their number; if the second fails it is {true, false, 1}, with the index of the
    // failure.
    void imageBatches_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<Batch>("expected");
        QTest::addColumn<QStringList>("neverRequested");
        const QByteArray a = makerFixtureBytes("images/news_1.png");
        const QByteArray b = makerFixtureBytes("images/news_2.png");
        const QByteArray c = makerFixtureBytes("images/game_1.png");
        // An empty list ends with the failure flag, not as a success with 0 pictures.
        QTest::newRow("empty list") << QStringList{} << Batch{{true, false, 0, QByteArray()}} << QStringList{};
        QTest::newRow("one") << QStringList{"/images/news_1.png"}
                             << Batch{{false, true, 0, a}, {true, true, 1, QByteArray()}} << QStringList{};
        QTest::newRow("three good")
            << QStringList{"/images/news_1.png", "/images/news_2.png", "/images/game_1.png"}
            << Batch{{false, true, 0, a}, {false, true, 1, b}, {false, true, 2, c}, {true, true, 3, QByteArray()}}
            << QStringList{};
        // The third picture exists on the server, so its absence from the requests shows that the
        // batch loads one after another and stops at the first failure.
        QTest::newRow("second fails")
            << QStringList{"/images/news_1.png", "/images/none.png", "/images/game_1.png"}
            << Batch{{false, true, 0, a}, {true, false, 1, QByteArray()}} << QStringList{"/images/game_1.png"};
    }
    void imageBatches()
    {
        QFETCH(QStringList, paths);
        QFETCH(Batch, expected);
        QFETCH(QStringList, neverRequested);
        QStringList urls;
        for (const QString &path : paths)
            urls << m_prod.url(path);
        // Four signals share one contract; the texts start with "2" as SIGNAL() would produce
        // them. The lambdas copy the addresses.
        const QList<QPair<const char *, std::function<void(HttpApiHelper &)>>> kinds{
            {"2signalGetThumbnailImageBatchReply(bool,bool,int,QByteArray)",
             [urls](HttpApiHelper &h) { h.getThumbnailImageBatch(urls); }},
            {"2signalGetNewsImageBatchReply(bool,bool,int,QByteArray)",
             [urls](HttpApiHelper &h) { h.getNewsImageBatch(urls); }},
            {"2signalGetRecommendedGameImageBatchReply(bool,bool,int,QByteArray)",
             [urls](HttpApiHelper &h) { h.getRecommendedGameImageBatch(urls); }},
            {"2signalGetTutorialDeviceImageBatchReply(bool,bool,int,QByteArray)",
             [urls](HttpApiHelper &h) { h.getTutorialDeviceImageBatch(urls); }},
        };
        for (const auto &kind : kinds) {
            m_prod.clearRequests();
            QSignalSpy spy(m_http.get(), kind.first);
            kind.second(*m_http);
            // Waits for the emission marked as last and not for a count, as a wrong number should
            // show up in the comparison.
            QTRY_VERIFY2_WITH_TIMEOUT(!spy.isEmpty() && spy.last().at(0).toBool(), kind.first, 5000);
            QTest::qWait(20); // nothing may follow the final emission
            // QSignalSpy is itself a list of argument lists; copying that part gives QCOMPARE two
            // values of the same type.
            QCOMPARE(Batch(spy), expected);
            for (const QString &path : neverRequested)
                QCOMPARE(m_prod.requestCount(path), 0);
            // Every image request is a plain GET with no headers of ours.
            for (const RecordedRequest &r : m_prod.requests())
                QVERIFY(!r.hasHeader("Authorization") && !r.hasHeader("Accept"));
        }
    }

    void tutorialDetailImageBatchNamesProducts()
    {
        QSignalSpy spy(m_http.get(), &HttpApiHelper::signalGetTutorialDetailImageBatchReply);
        const QVector<TutorialImageItem> items{{"101", m_prod.url("/images/tutorial_1.png")},
                                               {"102", m_prod.url("/images/tutorial_2.png")}};
        m_http->getTutorialDetailImageBatch(items);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 5000);
        // The fifth argument names the product the picture belongs to. The closing emission
        // belongs to none and carries an empty one, in the failed batch below too, where only the
        // index points at the item.
        QCOMPARE(spy.at(0), (QVariantList{false, true, 0, makerFixtureBytes("images/tutorial_1.png"), "101"}));
        QCOMPARE(spy.at(1), (QVariantList{false, true, 1, makerFixtureBytes("images/tutorial_2.png"), "102"}));
        QCOMPARE(spy.at(2), (QVariantList{true, true, 2, QByteArray(), QString()}));

        spy.clear();
        m_http->getTutorialDetailImageBatch({{"101", m_prod.url("/images/none.png")}});
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QCOMPARE(spy.at(0), (QVariantList{true, false, 0, QByteArray(), QString()}));
    }

    void tutorialDetailsParse_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("fixture: entry without picture left out")
            << makerFixture("tutorial_details.json", "http://h") << QStringList{"Getting started", "Calibration"};
        QTest::newRow("no content") << QByteArray(R"({"status":200})") << QStringList{};
        QTest::newRow("content not an object") << QByteArray(R"({"content":[1,2]})") << QStringList{};
        // The 7 is no object and drops out. The second member has a picture address and a number
        // as title, which becomes "". The third has a number as address, counts as having no
        // picture and drops out. One entry with an empty title remains.
        QTest::newRow("odd members")
            << QByteArray(R"({"content":{"csupportDetails":[7,{"imgUrl":"i","title":5},{"imgUrl":3}]}})")
            << QStringList{""};
    }
    void tutorialDetailsParse()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, titles);
        const auto details = HttpApiHelper::parseTutorialDetails(parse(reply));
        QStringList actual;
        for (const auto &d : details) {
            actual << d.title;
            QVERIFY(!d.imgUrl.isEmpty());
            QVERIFY(d.image.isEmpty());
        }
        QCOMPARE(actual, titles);
        if (titles.size() == 2) {
            QCOMPARE(details.at(1).titles, QStringLiteral("Centre and range"));
            QCOMPARE(details.at(1).url, QStringLiteral("http://h/pages/tutorial_2.html"));
            QCOMPARE(details.at(1).imgUrl, QStringLiteral("http://h/images/tutorial_2.png"));
        }
    }

    void tutorialDetailBatch()
    {
        using Details = QVector<kelto::var::TutorialDetail>;
        QSignalSpy spy(m_http.get(), &HttpApiHelper::signalGetTutorialDetailInfoBatchReply);
        const QString path = QStringLiteral("/mobile/v1/supportDetail/getAppSupportDetailByProductId2");

        m_http->getTutorialDetailInfoBatch({});
        // Emitted before the call returns, so a caller has to be connected before calling with an
        // empty list.
        QCOMPARE(spy.count(), 1); // inside the call itself
        // mid(0, 4) leaves out the fifth argument, the vector of details, which is looked at
        // separately below.
        QCOMPARE(spy.at(0).mid(0, 4), (QVariantList{true, false, 0, QString()}));

        spy.clear();
        // The replies are handed out in order of arrival, which fits the products only because the
        // batch asks for one at a time: "101" gets the fixture, "a b" a reply without content,
        // "103" a 404.
        m_prod.setReplySequence("GET", path,
                                {ScriptedReply::json(makerFixture("tutorial_details.json", "http://h")),
                                 ScriptedReply::json(R"({"status":200})"), ScriptedReply::notFound()});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[HttpApiHelper\\] Network error:"));
        m_http->getTutorialDetailInfoBatch({"101", "a b", "103", "104"});
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 5000);
        QCOMPARE(spy.at(0).mid(0, 4), (QVariantList{false, true, 0, "101"}));
        QCOMPARE(spy.at(0).at(4).value<Details>().size(), 2);
        QCOMPARE(spy.at(1).mid(0, 4), (QVariantList{false, true, 1, "a b"})); // no content: success, no entries
        QVERIFY(spy.at(1).at(4).value<Details>().isEmpty());
        // The 404 ends the batch: index 2 is the product that failed, and no closing success
        // follows.
        QCOMPARE(spy.at(2).mid(0, 4), (QVariantList{true, false, 2, QString()}));
        QVERIFY(spy.at(2).at(4).value<Details>().isEmpty());
        const auto requests = m_prod.requestsTo(path);
        QCOMPARE(requests.size(), 3); // "104" never asked for
        QCOMPARE(requests.at(1).target, QByteArray(path.toLatin1() + "?pageNum=1&pageSize=100&productId=a%20b"));

        spy.clear();
        // The scripted sequence has to go before the fixture services can answer this address
        // again.
        m_prod.clearReplies();
        installMakerServices(m_prod);
        m_http->getTutorialDetailInfoBatch({"101"});
        // Now the good ending: one emission for the product and a closing one with index 1, the
        // number of products.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        QCOMPARE(spy.at(1).mid(0, 4), (QVariantList{true, true, 1, QString()}));
    }

    void pluginFileDownload()
    {
        QSignalSpy reply(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginFileReply);
        QSignalSpy progress(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginFileDownloadProgress);

        // No address: nothing is sent and nothing is emitted, not even later.
        m_http->getIotUpperPluginFile(QString());
        const QByteArray file = makerFixtureBytes("files/plugin_simracing.bin");
        m_http->getIotUpperPluginFile(m_prod.url("/files/plugin_simracing.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, 5000);
        // Gives a late emission from the call without an address time to arrive; the count of 1
        // belongs to the second call alone.
        QTest::qWait(20);
        QCOMPARE(reply.count(), 1);
        QCOMPARE(m_prod.requests().size(), 1);
        QCOMPARE(reply.at(0).at(0).toByteArray(), file);
        QVERIFY(!progress.isEmpty());
        // The last progress reports all bytes of the total, so a progress bar reaches its end.
        QCOMPARE(progress.last(), (QVariantList{qint64(file.size()), qint64(file.size())}));

        // Without a length the total is -1, and the file still arrives whole.
        reply.clear();
        progress.clear();
        ScriptedReply chunked = ScriptedReply::bytes(file);
        // A chunked reply carries no Content-Length, so the client cannot know the total.
        chunked.chunked = true;
        chunked.delayMs = 150; // Qt reports progress during a transfer at most every 100 ms
        m_prod.setReply("GET", "/files/chunked.bin", chunked);
        m_http->getIotUpperPluginFile(m_prod.url("/files/chunked.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, 5000);
        QCOMPARE(reply.at(0).at(0).toByteArray(), file);
        // Qt itself closes an unsized download with (n, n); all before carry -1.
        QVERIFY(progress.size() >= 2);
        // Written as i + 1 < size() to leave out the closing pair; the check above makes sure that
        // at least one earlier entry is tested.
        for (int i = 0; i + 1 < progress.size(); ++i)
            QCOMPARE(progress.at(i).at(1).toLongLong(), qint64(-1));
        // One manager may still wait for its deferred deletion, but two downloads must not leave
        // two behind.
        QVERIFY(m_http->findChildren<QNetworkAccessManager *>().size() <= 1); // deleted later, not kept
    }

    void installerDownload()
    {
        QSignalSpy reply(m_http.get(), &HttpApiHelper::signalGetKeltoLumraFileReply);
        QSignalSpy progress(m_http.get(), &HttpApiHelper::signalGetKeltoLumraFileDownloadProgress);
        const QByteArray file = makerFixtureBytes("files/KeltoLumraSetup.bin");
        m_http->getKeltoLumraFile(m_prod.url("/files/KeltoLumraSetup.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, 5000);
        QCOMPARE(reply.at(0).at(0).toByteArray(), file);
        QCOMPARE(progress.last(), (QVariantList{qint64(file.size()), qint64(file.size())}));

        // Cut off half-way: progress first, then one empty array.
        reply.clear();
        progress.clear();
        ScriptedReply cut = ScriptedReply::bytes(file);
        // Only half of the announced bytes arrive, which Qt reports as an error. The received half
        // must not be handed on as an installer.
        cut.closeAfterBytes = file.size() / 2;
        m_prod.setReply("GET", "/files/cut.bin", cut);
        m_http->getKeltoLumraFile(m_prod.url("/files/cut.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, 5000);
        QVERIFY(reply.at(0).at(0).toByteArray().isEmpty());
        QVERIFY(!progress.isEmpty());

        // An empty address fails like any bad one.
        reply.clear();
        // Unlike the plug-in download, which stays silent without an address, this one answers
        // with an empty array.
        m_http->getKeltoLumraFile(QString());
        QTRY_COMPARE_WITH_TIMEOUT(reply.count(), 1, 5000);
        QVERIFY(reply.at(0).at(0).toByteArray().isEmpty());
    }

    void fetchableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fetchable");
        QTest::newRow("http") << "http://cdn.example/a.png" << true;
        // QUrl stores scheme and host in lower case, so capitals make no difference.
        QTest::newRow("https, upper case") << "HTTPS://CDN.EXAMPLE/a.png" << true;
        QTest::newRow("loopback with port") << "http://127.0.0.1:8080/a" << true;
        QTest::newRow("file") << "file:///home/user/.ssh/id_rsa" << false;
        QTest::newRow("qrc") << "qrc:/resource/icon/appicon.ico" << false;
        QTest::newRow("resource path") << ":/resource/icon/appicon.ico" << false;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("relative") << "images/a.png" << false;
        QTest::newRow("scheme-relative") << "//cdn.example/a.png" << false;
        QTest::newRow("no host") << "http:///a.png" << false;
        QTest::newRow("no authority") << "http:a.png" << false;
        QTest::newRow("ftp") << "ftp://cdn.example/a.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fetchableAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, fetchable);
        QCOMPARE(HttpApiHelper::isFetchableAddress(QUrl(address, QUrl::TolerantMode)), fetchable);
    }

    // An address a server names never reaches a local file or inline data:
    // every fetch of one fails as usual, and the refusal is logged.
    void localAddressesAreRefused()
    {
        // The file exists and can be read, so an empty result comes from the refusal and not from
        // a missing file.
        const QString secret = m_app.filePath("secret.txt");
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("private key");
        file.close();
        for (const QString &address : {QUrl::fromLocalFile(secret).toString(),
                                       QStringLiteral("data:text/plain;base64,cHJpdmF0ZSBrZXk=")}) {
            // Log and spies are made anew in each round, so the counts start at 0 for the second
            // address too.
            MessageLog log;
            QSignalSpy original(m_http.get(), &HttpApiHelper::signalGetOriginalImageReply);
            QSignalSpy batch(m_http.get(), &HttpApiHelper::signalGetThumbnailImageBatchReply);
            QSignalSpy plugin(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginFileReply);
            QSignalSpy installer(m_http.get(), &HttpApiHelper::signalGetKeltoLumraFileReply);
            QSignalSpy avatar(m_http.get(), &HttpApiHelper::signalGetUserImageReply);
            // Five ways to fetch an address, each with its own form of failure: the caller's id
            // with empty bytes, a closing batch emission with index 0, or a bare empty array.
            m_http->getOriginalImage(QStringLiteral("row"), address);
            m_http->getThumbnailImageBatch({address});
            m_http->getIotUpperPluginFile(address);
            m_http->getKeltoLumraFile(address);
            m_http->getUserImage(address);
            QTRY_VERIFY2_WITH_TIMEOUT(original.count() == 1 && batch.count() == 1 && plugin.count() == 1
                                          && installer.count() == 1 && avatar.count() == 1,
                                      qPrintable(address), 5000);
            QCOMPARE(original.at(0), (QVariantList{QStringLiteral("row"), QByteArray()}));
            QCOMPARE(batch.at(0), (QVariantList{true, false, 0, QByteArray()}));
            QVERIFY(plugin.at(0).at(0).toByteArray().isEmpty());
            QVERIFY(installer.at(0).at(0).toByteArray().isEmpty());
            QVERIFY(avatar.at(0).at(0).toByteArray().isEmpty());
            QCOMPARE(log.all().filter(QStringLiteral("[HttpApiHelper] Refused address")).size(), 5);
        }
    }

    // A reply past its kind's size limit is cut off: by its announced length
    // before the body (the trickle would otherwise run for minutes), or by
    // the bytes received when no length is announced.
    void oversizedRepliesAreCut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("announced"); // -1: chunked, no length
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<bool>("cut");
        // The rows are built from the client's own limits, so they keep testing the boundary when
        // a limit changes.
        const qint64 picture = HttpApiHelper::kPictureLimits.maxBytes;
        QTest::newRow("50 MB picture announced") << "picture" << qint64(50'000'000) << qint64(200) << true;
        // The limit itself is still allowed: a picture of exactly maxBytes arrives whole in the
        // next row, and one byte more loses it all.
        QTest::newRow("picture one byte over, unannounced") << "picture" << qint64(-1) << picture + 1 << true;
        QTest::newRow("picture at the limit") << "picture" << qint64(-1) << picture << false;
        QTest::newRow("plug-in file announced")
            << "plugin" << HttpApiHelper::kPluginFileLimits.maxBytes + 1 << qint64(200) << true;
        QTest::newRow("installer announced")
            << "installer" << HttpApiHelper::kInstallerLimits.maxBytes + 1 << qint64(200) << true;
        QTest::newRow("catalogue announced")
            << "catalogue" << HttpApiHelper::kJsonReplyLimits.maxBytes + 1 << qint64(200) << true;
    }
    void oversizedRepliesAreCut()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, announced);
        QFETCH(qint64, bodySize);
        QFETCH(bool, cut);
        ScriptedReply reply = ScriptedReply::bytes(QByteArray(int(bodySize), 'x'));
        if (announced >= 0) {
            reply.announcedLength = announced;
            // At one second a byte the 200 bytes would take over three minutes, far beyond the 5 s
            // wait. A result in time therefore proves that the announced length alone ended the
            // transfer.
            reply.trickleIntervalMs = 1000;
        } else {
            reply.chunked = true;
        }
        m_prod.setReply("GET", "/files/big.bin", reply);
        // The catalogue has a fixed address and cannot be pointed at big.bin, so the reply is set
        // up there as well.
        m_prod.setReply("GET", "/iot/uppertype/list", reply);
        const QString url = m_prod.url("/files/big.bin");
        QByteArray result;
        bool done = false;
        // Brings the four differently shaped signals to one form. The flag is needed because an
        // empty result is itself a valid outcome.
        const auto take = [&](const QByteArray &bytes) {
            result = bytes;
            done = true;
        };
        MessageLog log;
        if (kind == "picture") {
            connect(m_http.get(), &HttpApiHelper::signalGetOriginalImageReply, this,
                    [&](QString, QByteArray bytes) { take(bytes); });
            m_http->getOriginalImage(QStringLiteral("row"), url);
        } else if (kind == "plugin") {
            connect(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginFileReply, this, take);
            m_http->getIotUpperPluginFile(url);
        } else if (kind == "installer") {
            connect(m_http.get(), &HttpApiHelper::signalGetKeltoLumraFileReply, this, take);
            m_http->getKeltoLumraFile(url);
        } else {
            // An empty object stands for a failed reply and is turned into empty bytes, to fit the
            // common check.
            connect(m_http.get(), &HttpApiHelper::signalGetIotUpperTypeListReply, this,
                    [&](QJsonObject object) { take(object.isEmpty() ? QByteArray() : QJsonDocument(object).toJson()); });
            m_http->getIotUpperTypeList(QStringLiteral("zh-CN"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        if (cut) {
            QVERIFY(result.isEmpty());
            // An empty result may have other causes; the log line shows that the size limit was
            // the reason.
            QVERIFY(log.contains("[HttpApiHelper] Reply larger than"));
        } else {
            QCOMPARE(result.size(), int(bodySize));
        }
    }

    // A reply that trickles one byte at a time never goes silent for the
    // transfer timeout; the request's own deadline still ends it.
    void tricklingRepliesEndAtTheDeadline()
    {
        m_http->setDeadlineForTesting(300);
        // Leading blanks are valid JSON, so only time is wrong with this reply: 1002 bytes at 50
        // ms each need about 50 s. The pause of 50 ms is too short to count as silence, which
        // leaves the 300 ms deadline to end it.
        ScriptedReply trickle = ScriptedReply::json(QByteArray(1000, ' ') + "{}");
        trickle.trickleIntervalMs = 50;
        m_prod.setReply("GET", "/iot/uppertype/list", trickle);
        m_prod.setReply("GET", "/iot/upperplugin/list", trickle);
        m_prod.setReply("GET", "/files/trickle.bin", trickle);
        QSignalSpy catalogue(m_http.get(), &HttpApiHelper::signalGetIotUpperTypeListReply);
        QSignalSpy plugins(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginInfoReply);
        QSignalSpy file(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginFileReply);
        MessageLog log;
        m_http->getIotUpperTypeList(QStringLiteral("zh-CN"));
        m_http->getIotUpperPluginInfo(kMakerPluginUid, QStringLiteral("zh-CN"));
        m_http->getIotUpperPluginFile(m_prod.url("/files/trickle.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(catalogue.count() == 1 && plugins.count() == 1 && file.count() == 1, 5000);
        QVERIFY(catalogue.at(0).at(0).toJsonObject().isEmpty());
        QVERIFY(plugins.at(0).at(0).toJsonObject().isEmpty());
        QVERIFY(file.at(0).at(0).toByteArray().isEmpty());
        // One line for each request. The empty results alone would not prove the deadline, since a
        // complete "{}" looks empty too.
        QCOMPARE(log.all().filter(QStringLiteral("ms, aborted:")).size(), 3);
    }

    void singleImages()
    {
        QSignalSpy original(m_http.get(), &HttpApiHelper::signalGetOriginalImageReply);
        QSignalSpy avatar(m_http.get(), &HttpApiHelper::signalGetUserImageReply);
        m_http->getOriginalImage(QStringLiteral("com.kelto.plugin.flight"), m_prod.url("/images/original_flight.png"));
        m_http->getOriginalImage(QStringLiteral("row-2"), m_prod.url("/images/none.png"));
        m_http->getUserImage(m_prod.url("/images/avatar.png"));
        QTRY_VERIFY_WITH_TIMEOUT(original.count() == 2 && avatar.count() == 1, 5000);
        // The two replies may arrive in either order, so they are looked up by the id that was
        // passed in.
        QMap<QString, QByteArray> byId;
        for (const QVariantList &args : original)
            byId.insert(args.at(0).toString(), args.at(1).toByteArray());
        QCOMPARE(byId.value("com.kelto.plugin.flight"), makerFixtureBytes("images/original_flight.png"));
        // value() gives empty bytes for an unknown id as well, so contains() has to prove that the
        // failure was reported.
        QVERIFY(byId.contains("row-2") && byId.value("row-2").isEmpty());
        QCOMPARE(avatar.at(0).at(0).toByteArray(), makerFixtureBytes("images/avatar.png"));
    }

    // The stand-in's account and catalogue behaviour that later pages rely on.
    void makerServicesAnswerLikeTheMaker()
    {
        QSignalSpy signIn(m_http.get(), &HttpApiHelper::signalSignInByEmailReply);
        QSignalSpy user(m_http.get(), &HttpApiHelper::signalGetUserInfoReply);
        QSignalSpy plugins(m_http.get(), &HttpApiHelper::signalGetIotUpperPluginInfoReply);
        QSignalSpy catalogue(m_http.get(), &HttpApiHelper::signalGetIotUpperTypeListReply);
        m_http->signInByEmail(kMakerAccount, QStringLiteral("wrong"));
        m_http->getUserInfo(QStringLiteral("stale-token"));
        m_http->getIotUpperPluginInfo(QStringLiteral("com.kelto.plugin.unknown"), QStringLiteral("zh-CN"));
        m_http->getIotUpperTypeList(QStringLiteral("zh-CN"));
        QTRY_VERIFY_WITH_TIMEOUT(signIn.count() == 1 && user.count() == 1 && plugins.count() == 1
                                     && catalogue.count() == 1, 5000);
        // The client drops bodies that come under an HTTP error status, so a refusal has to come
        // as a good HTTP reply with the status inside the JSON. That is why the user lookup below
        // shows 401 in a filled object.
        const QJsonObject refused = signIn.at(0).at(0).toJsonObject();
        QCOMPARE(refused.value("status").toInt(), 400);
        QCOMPARE(refused.value("content").toObject().value("statusCode").toString(), QStringLiteral("4001"));
        QCOMPARE(user.at(0).at(0).toJsonObject().value("status").toInt(), 401);
        QVERIFY(plugins.at(0).at(0).toJsonObject().value("rows").toArray().isEmpty());
        const QJsonArray rows = catalogue.at(0).at(0).toJsonObject().value("rows").toArray();
        QCOMPARE(rows.size(), 3);
        QSignalSpy image(m_http.get(), &HttpApiHelper::signalGetOriginalImageReply);
        m_http->getOriginalImage("row0", rows.at(0).toObject().value("imgUrl").toString());
        QTRY_COMPARE_WITH_TIMEOUT(image.count(), 1, 5000);
        QCOMPARE(image.at(0).at(1).toByteArray(), makerFixtureBytes("images/thumb_simracing.png"));
    }

    // Must stay last: it ends the client's life as the application would.
    void pendingRequestsEndWhenApplicationQuits()
    {
        ScriptedReply stall;
        stall.stall = true;
        m_prod.setReply("*", "/mobile/v1/users/getUserInfo", stall);
        QSignalSpy spy(m_http.get(), &HttpApiHelper::signalGetUserInfoReply);
        m_http->getUserInfo(kMakerToken);
        // The request must have reached the server before the application quits, or the test would
        // not cover a request in flight.
        QVERIFY(m_prod.waitForRequests(1));
        // A QCoreApplication: the test has no GUI application to cast to.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        // The quit is posted with a zero timer because it has an effect only once this loop is
        // running.
        QCoreApplication::exec(); // emits aboutToQuit when its loop ends
        // A request still pending would have kept its manager among the client's children.
        QVERIFY(m_http->findChildren<QNetworkAccessManager *>().isEmpty());
        m_http->getUserInfo(kMakerToken); // too late: not sent
        // Cuts the stalled connection; if the client still listened, this would come out as a
        // failed reply and raise the count.
        m_prod.closeAllConnections();
        QTest::qWait(50);
        QCOMPARE(spy.count(), 0);
        // Still the one request from before the quit; the second call never reached the server.
        QCOMPARE(m_prod.requests().size(), 1);
    }
};


QTEST_GUILESS_MAIN(TestHttpApiHelper)
#include "tst_httpapihelper.moc"
