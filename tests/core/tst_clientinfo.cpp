// Client information: the public-IP rules, the region lookup behind it, and
// the data file kept in the application directory.
#include "tests/core/ClientInfoStores.h"

#include "core/ClientInfo.h"
#include "core/ConfigManager.h"
#include "core/IpRegionResolver.h"
#include "tests/fixtures/StandInServer.h"
#include "platform/SystemInfo.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;
using kelto::test::TestAppDir;

// Lets a test data column hold a QList of ScriptedReply: Qt can store the list in a QVariant once
// its element type is declared.
Q_DECLARE_METATYPE(kelto::test::ScriptedReply)

namespace {
constexpr char kEchoPath[] = "/ip";
constexpr char kResource[] = "://resource/file/ip2region_v4.xdb";
} // namespace

// ClientInfo and ConfigManager keep process-wide state, so each test gets a new application
// directory and local server, and that state is reset on both sides of it.
class TstClientInfo : public QObject
{
    Q_OBJECT

private slots:
    // The directory comes first because the settings files registered next are placed under it.
    // The address needs a listening server and must be set before a test calls ClientInfo::init,
    // or the fetch would not go to this server.
    void init()
    {
        m_appDir = std::make_unique<TestAppDir>();
        kelto::test::resetClientInfoStores();
        m_server = std::make_unique<StandInServer>();
        QVERIFY(m_server->listen());
        ClientInfo::setPublicIpUrlForTesting(m_server->url(kEchoPath));
    }
    // Runs after a failed test too, so the short timeout of hangingEchoTimesOut does not reach the
    // next one. ClientInfo is reset while the server and directory it used still exist.
    void cleanup()
    {
        ClientInfo::setPublicIpTimeoutForTesting(0);
        ClientInfo::resetForTesting();
        m_server.reset();
        m_appDir.reset();
    }

    void parsePublicIp_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("ip");
        QTest::newRow("ipv4 with line break") << QByteArray("203.0.113.5\n") << "203.0.113.5";
        QTest::newRow("ipv4 padded") << QByteArray("  198.51.100.7 \r\n") << "198.51.100.7";
        QTest::newRow("ipv6") << QByteArray("2001:db8::1\n") << "2001:db8::1";
        QTest::newRow("html") << QByteArray("<html>hello</html>") << "";
        QTest::newRow("three parts") << QByteArray("1.2.3") << "";
        QTest::newRow("out of range") << QByteArray("999.1.1.1") << "";
        QTest::newRow("two addresses") << QByteArray("1.2.3.4 5.6.7.8") << "";
        QTest::newRow("scope id") << QByteArray("fe80::1%eth0") << "";
        QTest::newRow("too long") << QByteArray(60, '1') << "";
        QTest::newRow("hex only") << QByteArray("deadbeef") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void parsePublicIp()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, ip);
        QCOMPARE(ClientInfo::parsePublicIp(body), ip);
    }

    // An answer needs at least five fields parted by "|", and the city is the third. "||||" has
    // four separators and so five empty fields, which is accepted; a sixth field is ignored; four
    // fields are refused.
    void splitRegion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("city");
        QTest::newRow("five") << "中国|0|上海|电信|CN" << true << "上海";
        QTest::newRow("empty fields kept") << "||||" << true << "";
        QTest::newRow("six") << "a|b|c|d|e|f" << true << "c";
        QTest::newRow("four") << "中国|0|上海|电信" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void splitRegion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(QString, city);
        // These start empty, so the refused rows also show that no city is handed out on failure.
        QString c0, c1, c2, c3, c4;
        QCOMPARE(IpRegionResolver::splitRegion(answer, c0, c1, c2, c3, c4), ok);
        QCOMPARE(c2, city);
    }

    void dataFileCopiedOnceThenKept()
    {
        IpRegionResolver resolver;
        // This first call finds no file in the new directory, so it copies the resource there and
        // loads it. The search below proves the copy can be read.
        QVERIFY(resolver.ensureDataFile(kResource, "ip2region_v4.xdb"));
        const QString target = m_appDir->filePath("ip2region_v4.xdb");
        QCOMPARE(resolver.path(), target);
        QCOMPARE(resolver.search("10.1.2.3"), QStringLiteral("0|0|0|内网IP|0"));

        // A file already there is never replaced; an unreadable one leaves no searcher.
        QFile f(target);
        // Same path, now with content that is no region database. A resolver that copied again
        // would repair it, and the checks below would then fail.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not an xdb file");
        f.close();
        IpRegionResolver second;
        // An expected message that never comes fails the test, so this also asserts that the
        // warning is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[ip2region\\] search_t construct failed, path:"));
        QVERIFY(!second.ensureDataFile(kResource, "ip2region_v4.xdb"));
        QVERIFY(!second.isLoaded());
        // Searching without loaded data gives a null string, not a crash or an old answer.
        QCOMPARE(second.search("10.1.2.3"), QString());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not an xdb file"));
    }

    void missingResource()
    {
        IpRegionResolver resolver;
        QTest::ignoreMessage(QtWarningMsg, "[ip2region] open qrc resource failed: :/resource/file/none.xdb");
        QVERIFY(!resolver.ensureDataFile(":/resource/file/none.xdb", "none.xdb"));
        // A failed copy must not leave an empty file behind: since an existing file is kept, it
        // would block a later good copy.
        QVERIFY(!QFile::exists(m_appDir->filePath("none.xdb")));
    }

    void initFetchesAndResolves()
    {
        // The script must be in place before init sends its request.
        m_server->setReply("GET", kEchoPath, ScriptedReply::bytes("198.51.100.7\n", "text/plain"));
        ClientInfo::init();
        ClientInfo::init(); // once only
        // The fetch is asynchronous, and QTRY runs the event loop it needs. The carrier comes from
        // the region lookup, which needs the fetched address, so waiting for it covers the whole
        // chain.
        QTRY_COMPARE_WITH_TIMEOUT(ClientInfo::getCarrier(), QStringLiteral("文档测试网"), 10000);
        // One request after two init calls shows that the second call did not start another fetch.
        QCOMPARE(m_server->requestCount(kEchoPath), 1);
        QCOMPARE(ClientInfo::getIp(), QString("198.51.100.7"));
        QCOMPARE(ClientInfo::getCountry(), QStringLiteral("中国"));
        QCOMPARE(ClientInfo::getCity(), QStringLiteral("上海"));
        // Address and region are also written to the TMInfo settings, and the region data file was
        // copied into the application directory on the way.
        ConfigManager *config = ConfigManager::instance();
        QCOMPARE(config->value("TMInfo", "Info/s_publicIp").toString(), QString("198.51.100.7"));
        QCOMPARE(config->value("TMInfo", "Info/s_country").toString(), QStringLiteral("中国"));
        QCOMPARE(config->value("TMInfo", "Info/s_carrier").toString(), QStringLiteral("文档测试网"));
        QVERIFY(QFile::exists(m_appDir->filePath("ip2region_v4.xdb")));
    }

    // An echo service that never answers ends as a failed fetch, not an open request.
    void hangingEchoTimesOut()
    {
        ScriptedReply stall;
        stall.stall = true;
        m_server->setReply("GET", kEchoPath, stall);
        // Has to be set before init, which starts the request this limit applies to.
        ClientInfo::setPublicIpTimeoutForTesting(300);
        // Installed before init so that no message of the fetch is missed; the failure line is the
        // signal that the timeout has run its course.
        kelto::test::MessageLog log;
        ClientInfo::init();
        QVERIFY(m_server->waitForRequests(1));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("[ip] 获取公网IP失败:")), 10000);
        // After a failed first fetch the machine's local address stands in, but it is not saved as
        // a public one.
        QCOMPARE(ClientInfo::getIp(), ClientInfo::localIpv4Address());
        QVERIFY(!ConfigManager::instance()->contains("TMInfo", "Info/s_publicIp"));
    }

    // Each row: the echo replies in order, then the expected state.
    void replySequences_data()
    {
        // An address, once known, survives later failures, while its region lasts only as long as
        // it fits the address.
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<bool>("settingsWritten");
        const ScriptedReply fail = ScriptedReply::bytes("oops", "text/plain", 500);
        const ScriptedReply html = ScriptedReply::bytes("<html>blocked</html>", "text/html");
        const ScriptedReply known = ScriptedReply::bytes("192.0.2.9\n", "text/plain");
        // Computed at run time, as the fallback address depends on the machine running the test.
        const QString local = ClientInfo::localIpv4Address();
        QTest::newRow("first fetch fails: local fallback") << QList<ScriptedReply>{fail} << local << "" << "" << false;
        QTest::newRow("garbage body counts as failure") << QList<ScriptedReply>{html} << local << "" << "" << false;
        QTest::newRow("carrier trimmed") << QList<ScriptedReply>{known} << "192.0.2.9" << "China" << "Example Carrier" << true;
        QTest::newRow("failure keeps last ip and region") << QList<ScriptedReply>{known, fail}
            << "192.0.2.9" << "China" << "Example Carrier" << true;
        QTest::newRow("garbage keeps last ip") << QList<ScriptedReply>{known, html}
            << "192.0.2.9" << "China" << "Example Carrier" << true;
        // The new address is accepted, but the IPv4 region file cannot place it, so the old region
        // is emptied rather than left beside a wrong address.
        QTest::newRow("ipv6 clears region") << QList<ScriptedReply>{known, ScriptedReply::bytes("2001:db8::1", "text/plain")}
            << "2001:db8::1" << "" << "" << true;
        // The lookup finds an answer here, but splitRegion refuses four fields, so the region is
        // cleared just as if nothing had been found.
        QTest::newRow("four-field answer clears region") << QList<ScriptedReply>{known, ScriptedReply::bytes("198.18.0.1", "text/plain")}
            << "198.18.0.1" << "" << "" << true;
        QTest::newRow("empty body changes nothing") << QList<ScriptedReply>{known, ScriptedReply::bytes("  \n", "text/plain")}
            << "192.0.2.9" << "China" << "Example Carrier" << true;
    }
    void replySequences()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(QString, ip);
        QFETCH(QString, country);
        QFETCH(QString, carrier);
        QFETCH(bool, settingsWritten);
        // Load the region data through init, then hand each reply over directly.
        m_server->setReply("GET", "/unused", ScriptedReply::notFound());
        ClientInfo::setPublicIpUrlForTesting(m_server->url("/unused"));
        ClientInfo::init();
        QVERIFY(m_server->waitForRequests(1));
        // Lets the first fetch end in the local fallback before the reset.
        QTRY_COMPARE_WITH_TIMEOUT(ClientInfo::getIp(), ClientInfo::localIpv4Address(), 10000);
        // The test address outlives this reset: the second init sends its request to the same
        // server, which is why the count below reaches two.
        ClientInfo::resetForTesting();
        ClientInfo::init(); // fresh state, resolver loaded from the kept file
        QVERIFY(m_server->waitForRequests(2));

        QNetworkAccessManager network;
        for (int i = 0; i < replies.size(); ++i) {
            // A path of its own for each reply keeps the scripts apart, so reply i is the one
            // handed over in step i.
            const QString path = QString("/echo%1").arg(i);
            m_server->setReply("GET", path, replies[i]);
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(m_server->url(path))));
            // Attaching the spy after get() is early enough, because the reply finishes only once
            // the event loop runs, inside wait().
            QSignalSpy finished(reply, &QNetworkReply::finished);
            QVERIFY(finished.wait(10000));
            // Called directly and in order, so each reply is fully handled before the next is
            // fetched.
            ClientInfo::onPublicIpReply(reply);
        }
        // The /unused fetch of init may still land; it only falls back when no IP is known.
        QCOMPARE(ClientInfo::getIp(), ip);
        QCOMPARE(ClientInfo::getCountry(), country);
        QCOMPARE(ClientInfo::getCarrier(), carrier);
        QCOMPARE(ConfigManager::instance()->contains("TMInfo", "Info/s_publicIp"), settingsWritten);
    }

    void staticInfoFromSystemLayer()
    {
        QTemporaryDir root;
        // System files are now looked up below this folder, which makes the results independent of
        // the real machine.
        kelto::platform::setSystemRootForTesting(root.path());
        QDir().mkpath(root.filePath("etc"));
        QFile os(root.filePath("etc/os-release"));
        QVERIFY(os.open(QIODevice::WriteOnly));
        os.write("PRETTY_NAME=\"Fake OS 1\"\n");
        os.close();
        QCOMPARE(ClientInfo::getOs(), QString("Fake OS 1"));
        QCOMPARE(ClientInfo::getOsType(), QString("Linux"));
        // The fake root holds nothing but os-release, so there is no brand to find and the answer
        // is empty.
        QCOMPARE(ClientInfo::getDeviceBrand(), QString());
        QCOMPARE(ClientInfo::getDeviceId().size(), 36);
        QCOMPARE(ClientInfo::getAppBuild(), QString());
        // The root is a process-wide setting and the temporary folder goes away with this test, so
        // it must not stay in force.
        kelto::platform::setSystemRootForTesting(QString());
    }

private:
    std::unique_ptr<TestAppDir> m_appDir;
    std::unique_ptr<StandInServer> m_server;
};

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstClientInfo)
#include "tst_clientinfo.moc"
