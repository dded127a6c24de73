// The IP region reader against the data file the build generates, and its
// refusal of files it cannot trust.
#include "platform/XdbFormat.h"
#include "platform/XdbSearcher.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kelto::platform::XdbSearcher;

namespace {
constexpr char kResource[] = ":/resource/file/ip2region_v4.xdb";

QByteArray resourceBytes()
{
    return kelto::test::readAll(kResource);
}
} // namespace

class TstXdbSearcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QTemporaryDir *dir = new QTemporaryDir;
        m_dir.reset(dir);
        m_path = dir->filePath("ip2region_v4.xdb");
        QFile out(m_path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(resourceBytes()) > 0);
    }

    void search_data()
    {
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray cn = QStringLiteral("中国|0|上海|文档测试网|CN").toUtf8();
        const QByteArray lan = QStringLiteral("0|0|0|内网IP|0").toUtf8();
        QTest::newRow("inside") << QByteArray("198.51.100.7") << cn;
        QTest::newRow("first address") << QByteArray("198.51.100.0") << cn;
        QTest::newRow("last address") << QByteArray("198.51.100.255") << cn;
        QTest::newRow("one below") << QByteArray("198.51.99.255") << QByteArray();
        QTest::newRow("one above") << QByteArray("198.51.101.0") << QByteArray();
        QTest::newRow("spans /16 blocks start") << QByteArray("172.16.0.0") << lan;
        QTest::newRow("spans /16 blocks middle") << QByteArray("172.23.200.1") << lan;
        QTest::newRow("spans /16 blocks end") << QByteArray("172.31.255.255") << lan;
        QTest::newRow("after span") << QByteArray("172.32.0.0") << QByteArray();
        QTest::newRow("before span") << QByteArray("172.15.255.255") << QByteArray();
        QTest::newRow("same /16, gap") << QByteArray("192.0.3.1") << QByteArray();
        QTest::newRow("other range in same /16") << QByteArray("192.0.2.9")
            << QByteArray("China|0|Testville| Example Carrier |CN");
        QTest::newRow("miss") << QByteArray("8.8.8.8") << QByteArray();
        QTest::newRow("top") << QByteArray("255.255.255.255") << QByteArray();
        QTest::newRow("zero") << QByteArray("0.0.0.0") << QByteArray();
        QTest::newRow("four fields") << QByteArray("198.19.1.1") << QStringLiteral("0|0|0|基准测试").toUtf8();
        QTest::newRow("ipv6") << QByteArray("2001:db8::1") << QByteArray();
        QTest::newRow("three parts") << QByteArray("10.1.1") << QByteArray();
        QTest::newRow("part too big") << QByteArray("10.256.0.1") << QByteArray();
        QTest::newRow("trailing text") << QByteArray("10.0.0.1x") << QByteArray();
        QTest::newRow("empty part") << QByteArray("10..0.1") << QByteArray();
        QTest::newRow("blank") << QByteArray("") << QByteArray();
    }
    void search()
    {
        QFETCH(QByteArray, ip);
        QFETCH(QByteArray, answer);
        auto searcher = XdbSearcher::open(m_path, 4, XdbSearcher::CachePolicy::Content);
        QVERIFY(searcher);
        QCOMPARE(searcher->search(ip), answer);
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ipVersion");
        const QByteArray good = resourceBytes();
        QByteArray v6 = good;
        v6[kelto::platform::xdb::kOffsetIpVersion] = 6;
        QByteArray unknownVersion = good;
        unknownVersion[kelto::platform::xdb::kOffsetVersion] = 9;
        QByteArray wildPointer = good;
        // first vector entry pointing far past the end of the file
        const int at = kelto::platform::xdb::kHeaderSize;
        wildPointer[at + 4] = char(0xFF);
        wildPointer[at + 5] = char(0xFF);
        wildPointer[at + 6] = char(0xFF);
        wildPointer[at + 7] = char(0x7F);
        QTest::newRow("empty") << QByteArray() << 4;
        QTest::newRow("truncated") << good.left(1000) << 4;
        QTest::newRow("ipv6 data") << v6 << 4;
        QTest::newRow("unknown version") << unknownVersion << 4;
        QTest::newRow("corrupt index") << wildPointer << 4;
        QTest::newRow("asks for ipv6") << good << 6;
    }
    void refusesBadFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ipVersion);
        QString error;
        QVERIFY(!XdbSearcher::fromBytes(content, ipVersion, &error));
        QVERIFY(!error.isEmpty());
    }

    void missingFile()
    {
        QVERIFY(!XdbSearcher::open(m_path + ".missing", 4, XdbSearcher::CachePolicy::Content));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TstXdbSearcher)
#include "tst_xdbsearcher.moc"
