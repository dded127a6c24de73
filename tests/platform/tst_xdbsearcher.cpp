// The IP region reader against a data file laid out as the format's own
// maker writes it, the file the build generates (which must be laid out the
// same way), and its refusal of files it cannot trust.
#include "platform/XdbFormat.h"
#include "platform/XdbSearcher.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QHash>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using kelto::platform::XdbSearcher;
namespace xdb = kelto::platform::xdb;

namespace {
constexpr char kResource[] = ":/resource/file/ip2region_v4.xdb";

QByteArray resourceBytes()
{
    return kelto::test::readAll(kResource);
}

void put16(QByteArray &buf, int at, quint32 v)
{
    buf[at] = char(v & 0xFF);
    buf[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray &buf, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        buf[at + i] = char((v >> (8 * i)) & 0xFF);
}
quint32 get32(const QByteArray &buf, int at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uchar(buf[at + i]);
    return v;
}

// The ranges of the table the program ships (start|end|region text).
struct Range
{
    quint32 start;
    quint32 end;
    QByteArray text;
};
QList<Range> shippedTable()
{
    QList<Range> ranges;
    const QByteArray table = kelto::test::readAll(qEnvironmentVariable("KELTO_SOURCE_DIR")
                                                  + "/resource/src/ip2region/ip2region_v4.txt");
    for (const QByteArray &line : table.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> parts = line.split('|');
        Range r{};
        XdbSearcher::parseIpv4(parts[0], &r.start);
        XdbSearcher::parseIpv4(parts[1], &r.end);
        r.text = line.mid(parts[0].size() + parts[1].size() + 2);
        ranges.append(r);
    }
    return ranges;
}

// Lays a file out the way the format's own maker does: header (version 3 with
// the IP-version field), the vector index, the region texts once each in the
// order of first use, then the segment index with every range cut at each
// change of the first two address bytes. A vector entry holds its prefix's
// first segment and the offset just past its last one; the header holds the
// first and the last segment itself.
QByteArray makerStyleFile(const QList<Range> &ranges, quint32 createdAt)
{
    QByteArray out(int(xdb::kHeaderSize + xdb::kVectorIndexSize), '\0');
    QHash<QByteArray, quint32> textAt;
    for (const Range &r : ranges) {
        if (!textAt.contains(r.text)) {
            textAt.insert(r.text, quint32(out.size()));
            out += r.text;
        }
    }
    quint32 firstSegment = 0;
    quint32 lastSegment = 0;
    for (const Range &r : ranges) {
        for (quint64 s = r.start; s <= r.end;) {
            const quint64 e = qMin<quint64>(s | 0xFFFF, r.end);
            const int at = out.size();
            out.resize(at + int(xdb::kSegmentSize));
            put32(out, at, quint32(s));
            put32(out, at + 4, quint32(e));
            put16(out, at + 8, quint32(r.text.size()));
            put32(out, at + 10, textAt.value(r.text));
            const int vec = int(xdb::kHeaderSize + (s >> 16) * xdb::kVectorEntrySize);
            if (get32(out, vec) == 0)
                put32(out, vec, quint32(at));
            put32(out, vec + 4, quint32(at) + xdb::kSegmentSize);
            if (firstSegment == 0)
                firstSegment = quint32(at);
            lastSegment = quint32(at);
            s = e + 1;
        }
    }
    put16(out, xdb::kOffsetVersion, xdb::kVersionWithIpField);
    put16(out, xdb::kOffsetIndexPolicy, xdb::kIndexPolicyVector);
    put32(out, xdb::kOffsetCreatedAt, createdAt);
    put32(out, xdb::kOffsetFirstSegment, firstSegment);
    put32(out, xdb::kOffsetLastSegment, lastSegment);
    put16(out, xdb::kOffsetIpVersion, xdb::kIpVersion4);
    put16(out, xdb::kOffsetPointerBytes, 4);
    return out;
}

// The same file as our earlier generator wrote it: each vector entry's second
// offset names the prefix's last segment itself.
QByteArray earlierGeneratorFile(QByteArray file)
{
    for (quint32 i = 0; i < xdb::kVectorRows * xdb::kVectorCols; ++i) {
        const int at = int(xdb::kHeaderSize + i * xdb::kVectorEntrySize);
        if (get32(file, at) != 0)
            put32(file, at + 4, get32(file, at + 4) - xdb::kSegmentSize);
    }
    return file;
}
} // namespace

class TstXdbSearcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const QByteArray maker = makerStyleFile(shippedTable(), 1767225600);
        m_files = {{"maker", maker},
                   {"generated", resourceBytes()},
                   {"earlier generator", earlierGeneratorFile(maker)}};
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
            QVERIFY(kelto::test::writeAll(m_dir->filePath(it.key()), it.value()));
    }

    // The build's generator writes what the format's maker writes, byte for
    // byte, but for the creation time.
    void generatedFileIsLaidOutAsTheMakerDoes()
    {
        QByteArray generated = m_files.value("generated");
        const QByteArray maker = m_files.value("maker");
        QVERIFY(maker.size() > int(xdb::kHeaderSize + xdb::kVectorIndexSize));
        put32(generated, xdb::kOffsetCreatedAt, get32(maker, xdb::kOffsetCreatedAt));
        QCOMPARE(generated.size(), maker.size());
        QVERIFY(generated == maker);
    }

    void search_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray cn = QStringLiteral("中国|0|上海|文档测试网|CN").toUtf8();
        const QByteArray lan = QStringLiteral("0|0|0|内网IP|0").toUtf8();
        const QList<std::tuple<const char *, QByteArray, QByteArray>> rows = {
            {"inside", "198.51.100.7", cn},
            {"first address", "198.51.100.0", cn},
            {"last address", "198.51.100.255", cn},
            {"one below", "198.51.99.255", {}},
            {"one above", "198.51.101.0", {}},
            {"spans /16 blocks start", "172.16.0.0", lan},
            {"spans /16 blocks middle", "172.23.200.1", lan},
            {"spans /16 blocks end", "172.31.255.255", lan},
            {"after span", "172.32.0.0", {}},
            {"before span", "172.15.255.255", {}},
            {"same /16, gap", "192.0.3.1", {}},
            {"other range in same /16", "192.0.2.9", "China|0|Testville| Example Carrier |CN"},
            {"last segment of the file", "203.0.113.77", "United States|0|Test City|Documentation Net|US"},
            {"miss", "8.8.8.8", {}},
            {"top", "255.255.255.255", {}},
            {"zero", "0.0.0.0", {}},
            {"four fields", "198.19.1.1", QStringLiteral("0|0|0|基准测试").toUtf8()},
            {"ipv6", "2001:db8::1", {}},
            {"three parts", "10.1.1", {}},
            {"part too big", "10.256.0.1", {}},
            {"trailing text", "10.0.0.1x", {}},
            {"empty part", "10..0.1", {}},
            {"blank", "", {}},
        };
        for (const QString &file : m_files.keys()) {
            for (const auto &[name, ip, answer] : rows)
                QTest::addRow("%s: %s", qPrintable(file), name) << file << ip << answer;
        }
    }
    void search()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, ip);
        QFETCH(QByteArray, answer);
        QString error;
        auto searcher = XdbSearcher::open(m_dir->filePath(file), 4, XdbSearcher::CachePolicy::Content, &error);
        QVERIFY2(searcher, qPrintable(error));
        QCOMPARE(searcher->search(ip), answer);
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ipVersion");
        const QByteArray good = resourceBytes();
        QByteArray v6 = good;
        v6[xdb::kOffsetIpVersion] = 6;
        QByteArray unknownVersion = good;
        unknownVersion[xdb::kOffsetVersion] = 9;
        // a vector entry whose segments would run far past the end of the file
        QByteArray wildPointer = m_files.value("maker");
        const int entry = int(xdb::kHeaderSize + (198 * 256 + 51) * xdb::kVectorEntrySize);
        put32(wildPointer, entry + 4, 0x7FFFFF00);
        QTest::newRow("empty") << QByteArray() << 4;
        QTest::newRow("truncated") << good.left(1000) << 4;
        QTest::newRow("ipv6 data") << v6 << 4;
        QTest::newRow("unknown version") << unknownVersion << 4;
        QTest::newRow("corrupt index") << wildPointer << 4;
        QByteArray offBoundary = m_files.value("maker");
        put32(offBoundary, entry + 4, get32(offBoundary, entry) + 7);
        QTest::newRow("end inside a segment") << offBoundary << 4;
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
        QVERIFY(!XdbSearcher::open(m_dir->filePath("missing"), 4, XdbSearcher::CachePolicy::Content));
    }

    // Opening a FIFO for reading waits for a writer: the searcher must refuse
    // it instead. Should it block, the guard below lets it go by writing once.
    void fifoIsRefused()
    {
        const QString fifo = m_dir->filePath("ip2region_v4.xdb");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QSemaphore done;
        bool opened = true;
        QString error;
        std::thread reader([&] {
            opened = XdbSearcher::open(fifo, 4, XdbSearcher::CachePolicy::Content, &error) != nullptr;
            done.release();
        });
        const bool returned = done.tryAcquire(1, 30000);
        if (!returned) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            ::close(fd);
        }
        reader.join();
        QVERIFY2(returned, "the searcher blocked on a FIFO");
        QVERIFY(!opened);
        QVERIFY2(error.contains("not a regular file"), qPrintable(error));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QMap<QString, QByteArray> m_files; // file name in m_dir -> content
};

QTEST_GUILESS_MAIN(TstXdbSearcher)
#include "tst_xdbsearcher.moc"
