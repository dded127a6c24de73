// The catalogue's formats: the server's row filter, the cache file's list
// (both ways) and the watch list built from the rows.
#include "DevicePage/devices/PluginCatalogue.h"
#include "tests/support/TestAppDir.h"

#include <QJsonDocument>
#include <QtTest>

using kelto::var::PluginCache;
using kelto::var::PluginInfo;
namespace cat = kelto::catalogue;

namespace {

// Builds one server row. The remark is JSON text inside a string, so the code under test has to
// parse it a second time to reach groupName, isOnline and vidpid. isOnline is a QJsonValue rather
// than a bool so that rows can pass text or a number and check that the type matters.
QJsonObject row(const QString &uid, const QJsonArray &pids, const QJsonValue &isOnline,
                const QJsonArray &vidpid = {})
{
    const QJsonObject remark{{"groupName", "Racing"}, {"isOnline", isOnline}, {"vidpid", vidpid}};
    return {{"pluginuid", uid},
            {"upperPidList", pids},
            {"pluginName", "<b>Wheel</b>"},
            {"remark", QString::fromUtf8(QJsonDocument(remark).toJson(QJsonDocument::Compact))},
            {"imgUrl", "http://127.0.0.1/t.png"},
            {"filePath", "http://127.0.0.1/o.png"},
            {"content", "desc"}};
}

// Wraps each id as {"upperpid": id}, the shape the server uses. The cache file holds plain strings
// instead, so this helper does not fit the cache tests.
QJsonArray pids(const QStringList &list)
{
    QJsonArray out;
    for (const QString &p : list)
        out.append(QJsonObject{{"upperpid", p}});
    return out;
}

} // namespace

// Feeds hand-made JSON and structs to the catalogue functions and compares the results; no network
// or disk content is needed. QtTest calls a slot such as rowFilter once for each row of
// rowFilter_data, so a new case is usually just a new row.
class TestPluginCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void replyCode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("version");
        QTest::newRow("ok") << QByteArray(R"({"code":200,"latestVersion":7,"rows":[]})") << true << qint64(7);
        // A reply without latestVersion is still accepted, and its version reads as 0.
        QTest::newRow("no version") << QByteArray(R"({"code":200})") << true << qint64(0);
        // A refused reply must not pass its version on: latestVersion is 7 here, yet 0 is
        // expected.
        QTest::newRow("error code") << QByteArray(R"({"code":500,"latestVersion":7})") << false << qint64(0);
        // The code has to be a JSON number; the text "200" is not converted.
        QTest::newRow("code as text") << QByteArray(R"({"code":"200"})") << false << qint64(0);
        QTest::newRow("empty") << QByteArray("{}") << false << qint64(0);
    }
    void replyCode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(qint64, version);
        const cat::CatalogueReply r = cat::parseReply(QJsonDocument::fromJson(json).object());
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.latestVersion, version);
    }

    // The refused object rows stay close to the good one and spoil one property each, so a failing
    // row points at the check that changed.
    void rowFilter_data()
    {
        QTest::addColumn<QJsonValue>("element");
        QTest::addColumn<bool>("kept");
        QTest::newRow("good") << QJsonValue(row("com.kelto.a", pids({"A001"}), true)) << true;
        QTest::newRow("not an object") << QJsonValue(QString("x")) << false;
        QTest::newRow("blank uid") << QJsonValue(row("  ", pids({"a001"}), true)) << false;
        // The uid becomes part of the image file names (see keptRowFields), so path separators and
        // ".." must drop the row before a path is built from it.
        QTest::newRow("uid with slash") << QJsonValue(row("com/../x", pids({"a001"}), true)) << false;
        QTest::newRow("uid with backslash") << QJsonValue(row("com\\x", pids({"a001"}), true)) << false;
        QTest::newRow("uid with dots") << QJsonValue(row("com..x", pids({"a001"}), true)) << false;
        // Both pids are empty once trimmed. A complete vid/pid pair does not make up for that: a
        // row needs at least one usable pid.
        QTest::newRow("blank pids, vidpid given")
            << QJsonValue(row("com.kelto.a", pids({" ", ""}), true,
                              QJsonArray{QJsonObject{{"vid", "1234"}, {"pid", "0001"}}}))
            << false;
        // Only the JSON value true counts as online. The text "true" and the number 1 are both
        // refused rather than converted.
        QTest::newRow("isOnline text") << QJsonValue(row("com.kelto.a", pids({"a001"}), "true")) << false;
        QTest::newRow("isOnline number") << QJsonValue(row("com.kelto.a", pids({"a001"}), 1)) << false;
        QTest::newRow("offline") << QJsonValue(row("com.kelto.a", pids({"a001"}), false)) << false;
        // The remark is valid JSON here, but its top level is an array, so there is no object to
        // read isOnline from and the row is dropped.
        QJsonObject badRemark = row("com.kelto.a", pids({"a001"}), true);
        badRemark["remark"] = "[1,2]";
        QTest::newRow("remark not an object") << QJsonValue(badRemark) << false;
    }
    void rowFilter()
    {
        QFETCH(QJsonValue, element);
        QFETCH(bool, kept);
        QCOMPARE(cat::rowsFromReply(QJsonArray{element}, "/t/", "/o/").size(), kept ? 1 : 0);
    }

    void keptRowFields()
    {
        // The first row is untidy on purpose: spaces around the uid, pid and vid, upper-case hex
        // and an empty pid. The second repeats the uid with another pid, to show that both rows
        // come through.
        const QJsonArray rows{row(" com.kelto.a ", pids({" A001 ", "", "b002"}), true,
                                  QJsonArray{QJsonObject{{"vid", " ABCD "}, {"pid", "EF01"}}}),
                              row("com.kelto.a", pids({"c003"}), true)};
        const QList<PluginInfo> list = cat::rowsFromReply(rows, "/t/", "/o/");
        QCOMPARE(list.size(), 2); // duplicates are not merged
        const PluginInfo &a = list.at(0);
        QCOMPARE(a.pluginUID, QString("com.kelto.a"));
        // Pids are trimmed and lower-cased, and blank ones are left out: " A001 ", "" and "b002"
        // give a001 and b002, in the order sent.
        QCOMPARE(a.pidList, (QStringList{"a001", "b002"}));
        QCOMPARE(a.vidpidList.size(), 1);
        QCOMPARE(a.vidpidList.at(0), qMakePair(QString("abcd"), QString("ef01")));
        // Markup in the name is passed through unchanged, so code that displays it receives the
        // tags as sent.
        QCOMPARE(a.pluginName, QString("<b>Wheel</b>"));
        QCOMPARE(a.groupName, QString("Racing"));
        QCOMPARE(a.filterGroup, QString("Racing"));
        // The path is the given folder, then the uid with its dots turned into underscores, then
        // .png. The folder arguments carry their own trailing slash.
        QCOMPARE(a.thumbnailFile, QString("/t/com_kelto_a.png"));
        QCOMPARE(a.originalFile, QString("/o/com_kelto_a.png"));
        QCOMPARE(a.thumbnailImgUrl, QString("http://127.0.0.1/t.png"));
        QCOMPARE(a.originalImgUrl, QString("http://127.0.0.1/o.png"));
        QCOMPARE(a.content, QString("desc"));
    }

    void cacheListRoundTrip()
    {
        PluginInfo a;
        a.pluginUID = "com.kelto.a";
        a.pluginName = "A";
        a.groupName = "G";
        // This value must not survive: reading the list back has to fill filterGroup from
        // groupName, giving "G".
        a.filterGroup = "ignored";
        a.thumbnailImgUrl = "tu";
        a.thumbnailData = "bytes";
        a.thumbnailFile = "/x/t.png";
        a.originalImgUrl = "ou";
        a.originalFile = "/x/o.png";
        a.pidList = QStringList{"a001"};
        a.isDownloaded = true;
        a.content = "c";
        a.vidpidList = {{"abcd", "0001"}};
        const QJsonArray json = cat::pluginListToJson({a});
        // Thirteen fields are set above. filterGroup, thumbnailData and isDownloaded are not
        // stored, which leaves ten keys. Storing a further field means changing this count and
        // adding a comparison below.
        QCOMPARE(json.at(0).toObject().keys().size(), 10);
        const QList<PluginInfo> back = cat::pluginListFromJson(json);
        QCOMPARE(back.size(), 1);
        const PluginInfo &b = back.at(0);
        QCOMPARE(b.pluginUID, a.pluginUID);
        QCOMPARE(b.pluginName, a.pluginName);
        QCOMPARE(b.groupName, a.groupName);
        QCOMPARE(b.filterGroup, a.groupName);
        QCOMPARE(b.thumbnailImgUrl, a.thumbnailImgUrl);
        QCOMPARE(b.thumbnailFile, a.thumbnailFile);
        QCOMPARE(b.originalImgUrl, a.originalImgUrl);
        QCOMPARE(b.originalFile, a.originalFile);
        QCOMPARE(b.pidList, a.pidList);
        QCOMPARE(b.content, a.content);
        QCOMPARE(b.vidpidList, a.vidpidList);
        // Download state and image bytes belong to the running program, so they come back as false
        // and empty although both were set before writing.
        QVERIFY(!b.isDownloaded);
        QVERIFY(b.thumbnailData.isEmpty());
    }

    void cacheListSkipsBadElements()
    {
        // In order: not an object, an empty uid, no pids, an unsafe uid, and one good entry. The
        // uid rule applies to the cache file as well as to server rows, and a bad element is
        // skipped without losing the ones after it.
        const QJsonArray list{1, QJsonObject{{"pluginUID", ""}, {"pidList", QJsonArray{"a"}}},
                              QJsonObject{{"pluginUID", "u"}, {"pidList", QJsonArray{}}},
                              QJsonObject{{"pluginUID", "../u"}, {"pidList", QJsonArray{"a"}}},
                              QJsonObject{{"pluginUID", "u"}, {"pidList", QJsonArray{"a"}}}};
        QCOMPARE(cat::pluginListFromJson(list).size(), 1);
    }

    void watchList_data()
    {
        QTest::addColumn<QStringList>("firstPids");
        QTest::addColumn<QStringList>("secondPids");
        QTest::addColumn<QStringList>("expected"); // "vid:pid:uid"
        QTest::newRow("plain") << QStringList{"a001"} << QStringList{"a002"}
                               << QStringList{"3416:A001:one", "3416:A002:two"};
        // a001 and A001 are the same number, so only one entry may exist for it. The plug-in
        // listed first gets it, and "two" ends up with none.
        QTest::newRow("first row keeps a shared id") << QStringList{"a001"} << QStringList{"A001"}
                                                     << QStringList{"3416:A001:one"};
        // "zz" is not hex, and "10000" is 65536, one more than 16 bits can hold. "ffff" is 65535
        // and just fits.
        QTest::newRow("not hex or too wide") << QStringList{"zz", "10000", "ffff"} << QStringList{}
                                             << QStringList{"3416:FFFF:one"};
        QTest::newRow("case folds to one key") << QStringList{"ab01", "AB01"} << QStringList{}
                                               << QStringList{"3416:AB01:one"};
    }
    void watchList()
    {
        QFETCH(QStringList, firstPids);
        QFETCH(QStringList, secondPids);
        QFETCH(QStringList, expected);
        PluginCache cache;
        PluginInfo one;
        one.pluginUID = "one";
        one.pidList = firstPids;
        PluginInfo two;
        two.pluginUID = "two";
        two.pidList = secondPids;
        // List order matters, because the earlier plug-in wins a shared id.
        cache.list = {one, two};
        QStringList got;
        // Entries from pidList have no vendor id of their own, so they take the one passed in,
        // 0x3416. Both ids come out as four upper-case hex digits.
        for (const DeviceMatchEntry &e : cat::buildMatchEntries(cache, 0x3416))
            got << QString("%1:%2:%3").arg(e.vidHex, e.pidHex, e.pluginUID);
        QCOMPARE(got, expected);
    }

    void watchListPairsAfterPids()
    {
        PluginCache cache;
        PluginInfo one;
        one.pluginUID = "one";
        one.pidList = QStringList{"0001"};
        // Of the three pairs only the first adds an entry: "xyz" is not hex, and 3416:0001 repeats
        // what pid 0001 already gave with the default vendor. With that pid entry the total is
        // two, the pid entry first.
        one.vidpidList = {{"1234", "0002"}, {"xyz", "0003"}, {"3416", "0001"}};
        cache.list = {one};
        const QList<DeviceMatchEntry> entries = cat::buildMatchEntries(cache, 0x3416);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).vid, quint16(0x3416));
        QCOMPARE(entries.at(1).vid, quint16(0x1234));
        QCOMPARE(entries.at(1).pidHex, QString("0002"));
    }
};

// No widgets are used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestPluginCatalogue)
#include "tst_plugincatalogue.moc"
