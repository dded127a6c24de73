// The catalogue's reply flows on the device page, against the maker's
// services on a loopback stand-in: same version from the cache, a new
// version with its thumbnails, a failed batch falling back to the cache, a
// failed reply, the refresh and the stored large image.
#include "tests/DevicePage/DevicePageTestEnv.h"

#include "DevicePage/CDeviceRefreshWidget.h"
#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/devices/PluginCatalogue.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>


using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {

using kelto::test::writeFile;

// Text that is not a JSON object gives an empty object, so later value() calls return defaults
// instead of failing.
QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(kelto::test::readAll(path)).object();
}

// A cache file as the page writes it, with one row whose thumbnail exists.
void writeCache(DevicePageTestEnv &env, qint64 version)
{
    const QString thumb = env.app->filePath("cache/zh-CN/thumbnails/com_kelto_cached.png");
    // The bytes are plain text, not a real picture; the tests only compare them to see which file
    // a row's thumbnail came from.
    writeFile(thumb, "old-thumbnail");
    PluginInfo row;
    row.pluginUID = "com.kelto.cached";
    row.pluginName = "Cached";
    row.pidList = QStringList{"0f01"};
    row.thumbnailFile = thumb;
    // The version decides which way the page goes: 3 equals what the fixture catalogue announces,
    // while 1 makes the announced one new.
    const QJsonObject cache{{"version", double(version)},
                            {"list", kelto::catalogue::pluginListToJson({row})}};
    writeFile(env.app->filePath("cache/zh-CN/pluginCache.json"), QJsonDocument(cache).toJson());
}

// The signal carries a state number first and the catalogue second. Call this only after a signal
// has been recorded, since last() needs a non-empty spy.
PluginCache lastCache(const QSignalSpy &spy)
{
    return spy.last().at(1).value<PluginCache>();
}

// Reads the file again on every call, so it sees what the page has written by then. An unknown uid
// gives an empty object, whose fields read as empty strings.
QJsonObject cachedRow(DevicePageTestEnv &env, const QString &uid)
{
    const QJsonArray list = readJson(env.app->filePath("cache/zh-CN/pluginCache.json")).value("list").toArray();
    for (const QJsonValue &value : list) {
        if (value.toObject().value("pluginUID").toString() == uid)
            return value.toObject();
    }
    return QJsonObject();
}

} // namespace

// Each test sets up the environment, cache file and scripted replies before it creates the page,
// so that the page's first request already meets them. The result is then awaited through
// signalShowUI, whose first argument tells the outcome: 1 for a shown catalogue, 3 for the cache
// after a failed batch, 2 for a failure with nothing cached, and 0 when a refresh starts.
// Declaring the environment first also makes it outlive the page.
class TestDeviceCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void sameVersionShowsCachedRows()
    {
        DevicePageTestEnv env;
        writeCache(env, 3); // the fixture catalogue announces version 3
        DevicePage page;
        QSignalSpy shown(&page, &DevicePage::signalShowUI);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown.last().at(0).toInt(), 1);
        const PluginCache cache = lastCache(shown);
        QCOMPARE(cache.list.size(), 1);
        QCOMPARE(cache.list.at(0).pluginUID, QString("com.kelto.cached"));
        // The cache file stores only the picture's path, so these bytes show that the page read
        // the file itself.
        QCOMPARE(cache.list.at(0).thumbnailData, QByteArray("old-thumbnail"));
        QCOMPARE(env.server.requestCount("/images/thumb_simracing.png"), 0);
        // The one id in the cached row's pidList becomes the one watch entry.
        QCOMPARE(page.body()->detectThread()->watchList().size(), 1);
    }

    // The cache names its pictures by path; a path that leads to a FIFO or
    // a file far larger than any picture gives the row no picture.
    void cachedPicturesAreRegularFilesOnly()
    {
        DevicePageTestEnv env;
        writeCache(env, 3);
        const QString fifo = env.app->filePath("fifo.png");
        const kelto::test::FifoWithWriter writer(fifo, "from the fifo");
        const QString linkedFifo = env.app->filePath("linked-fifo");
        const kelto::test::FifoWithWriter linkedWriter(linkedFifo, "from the linked fifo");
        // Without working FIFOs the empty pictures expected below would prove nothing.
        QVERIFY(writer.isValid() && linkedWriter.isValid());
        const QString large = env.app->filePath("large.png");
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        QVERIFY(file.resize(HttpApiHelper::kPictureLimits.maxBytes + 1)); // sparse: takes no disk space
        file.close();
        // The link covers the case where the path itself is no FIFO but its target is.
        const QString linkToFifo = env.app->filePath("link.png");
        QVERIFY(QFile::link(linkedFifo, linkToFifo));

        QJsonObject cache = readJson(env.app->filePath("cache/zh-CN/pluginCache.json"));
        QJsonArray list = cache.value("list").toArray();
        QJsonObject row = list.at(0).toObject();
        row.insert("thumbnailFile", fifo);
        row.insert("originalFile", large);
        // append() stores a copy, so the same object can be changed for the next row. The list
        // ends up as the intact row, then FIFO plus oversized file, then the link.
        list.append(row);
        row.insert("pluginUID", "com.kelto.linked");
        row.insert("thumbnailFile", linkToFifo);
        row.insert("originalFile", QString());
        list.append(row);
        // toArray() returned a copy, so the longer list has to be put back into the object before
        // writing.
        cache.insert("list", list);
        writeFile(env.app->filePath("cache/zh-CN/pluginCache.json"), QJsonDocument(cache).toJson());

        DevicePage page;
        QSignalSpy shown(&page, &DevicePage::signalShowUI);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        const PluginCache shownCache = lastCache(shown);
        // Refused pictures do not cost a row its place: all three rows are still shown.
        QCOMPARE(shownCache.list.size(), 3);
        QCOMPARE(shownCache.list.at(0).thumbnailData, QByteArray("old-thumbnail"));
        for (int i = 1; i < 3; ++i) {
            QVERIFY(shownCache.list.at(i).thumbnailData.isEmpty());
            QVERIFY(shownCache.list.at(i).originalData.isEmpty());
        }
    }

    void newVersionFetchesThumbnailsAndWritesCache()
    {
        DevicePageTestEnv env;
        // Version 1 differs from the announced 3, so the cached rows must give way to the online
        // ones.
        writeCache(env, 1);
        DevicePage page;
        QSignalSpy shown(&page, &DevicePage::signalShowUI);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown.last().at(0).toInt(), 1);
        const PluginCache cache = lastCache(shown);
        QCOMPARE(cache.version, qint64(3));
        QCOMPARE(cache.list.size(), 2); // the offline row is dropped
        QVERIFY(!cache.list.at(0).thumbnailData.isEmpty());
        QVERIFY(QFile::exists(cache.list.at(0).thumbnailFile));
        // The old catalogue's pictures are gone with it once the new one is whole.
        QVERIFY(!QFile::exists(env.app->filePath("cache/zh-CN/thumbnails/com_kelto_cached.png")));
        // The signal shows only what is in memory; the file is checked separately because the next
        // start reads that.
        const QJsonObject file = readJson(env.app->filePath("cache/zh-CN/pluginCache.json"));
        QCOMPARE(file.value("version").toInt(), 3);
        QCOMPARE(file.value("list").toArray().size(), 2);
        // 0A01, 0A02 and 346E:0006 for the wheel base, 0B01 for the yoke.
        QCOMPARE(page.body()->detectThread()->watchList().size(), 4);
    }

    // A picture cut short on disk is neither left truncated nor recorded:
    // the thumbnail's row names no file, and a large picture already stored
    // stays whole.
    void shortPictureWritesLeaveNothingTruncated()
    {
        DevicePageTestEnv env;
        writeCache(env, 1);
        // The picture is 2 MiB and the limit 1 MiB, so writing it fails part of the way through,
        // while the small JSON cache still fits.
        const int limit = 1024 * 1024;
        const QByteArray big(2 * limit, 'p');
        env.server.setReply("GET", "/images/thumb_flight.png", kelto::test::ScriptedReply::bytes(big, "image/png"));
        const QString flight = "com.kelto.plugin.flight";
        const QString large = env.app->filePath("cache/zh-CN/originalImages/com_kelto_plugin_flight.png");
        writeFile(large, "whole large picture");

        // Set after the fixture files are written and before the page exists, and in force until
        // the test ends, so it also covers the direct call to the catalogue below.
        const kelto::test::ScopedFileSizeLimit sizeLimit(limit);
        QVERIFY(sizeLimit.isActive());
        DevicePage page;
        QSignalSpy shown(&page, &DevicePage::signalShowUI);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown.last().at(0).toInt(), 1);
        QCOMPARE(lastCache(shown).list.at(1).thumbnailData, big); // shown from memory this run
        const QString thumbnail = env.app->filePath("cache/zh-CN/thumbnails/com_kelto_plugin_flight.png");
        QVERIFY(!QFile::exists(thumbnail));
        QCOMPARE(cachedRow(env, flight).value("thumbnailFile").toString(), QString());
        // The other plug-in's thumbnail fits under the limit, which shows that one failed write
        // does not spoil the rest of the batch.
        const QJsonObject written = cachedRow(env, "com.kelto.plugin.simracing");
        QVERIFY(QFile::exists(written.value("thumbnailFile").toString()));

        writeFile(large, "whole large picture"); // the new catalogue cleared the image folders
        // Calls the reply slot directly with the 2 MiB picture, so that storing it has to replace
        // an existing file and fails.
        page.catalogue()->slotOnGetOriginalImageReplySuccess(flight, big);
        QCOMPARE(kelto::test::readAll(large), QByteArray("whole large picture"));
        // The folder holds that one file and nothing else, so the failed write left no partial
        // file beside it.
        QCOMPARE(QDir(QFileInfo(large).path()).entryList(QDir::Files), QStringList{QFileInfo(large).fileName()});
    }

    void failedThumbnailFallsBackToCacheWithItsPictures()
    {
        DevicePageTestEnv env;
        writeCache(env, 1);
        // Only one of the two thumbnails fails, yet the whole new catalogue is given up.
        env.server.setReply("GET", "/images/thumb_flight.png", kelto::test::ScriptedReply::notFound());
        DevicePage page;
        QSignalSpy shown(&page, &DevicePage::signalShowUI);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown.last().at(0).toInt(), 3);
        const PluginCache cache = lastCache(shown);
        QCOMPARE(cache.version, qint64(1));
        QCOMPARE(cache.list.size(), 1);
        QCOMPARE(cache.list.at(0).thumbnailData, QByteArray("old-thumbnail"));
        // The thumbnail that did arrive must not stay behind, since the cached catalogue has no
        // row for it.
        QVERIFY(!QFile::exists(env.app->filePath("cache/zh-CN/thumbnails/com_kelto_plugin_simracing.png")));
        // The stored version stays 1; had it become 3, the old rows would pass for the current
        // catalogue.
        QCOMPARE(readJson(env.app->filePath("cache/zh-CN/pluginCache.json")).value("version").toInt(), 1);
        // isHidden() reports the widget's own flag, so it works although the page is never shown;
        // isVisible() would be false here.
        QVERIFY(!page.body()->refreshBadge()->isHidden());
    }

    void failedReplyWithoutCacheAndRefresh()
    {
        DevicePageTestEnv env;
        env.server.setReply("GET", "/iot/uppertype/list", kelto::test::ScriptedReply::json("{}", 500));
        DevicePage page;
        QSignalSpy shown(&page, &DevicePage::signalShowUI);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown.last().at(0).toInt(), 2);
        QVERIFY(!page.body()->refreshPanel()->isHidden());
        QVERIFY(page.body()->detectThread()->watchList().isEmpty());

        // A refresh with 5 is ignored: no further signal and no second request. The accepted call
        // below passes 2, the state last shown.
        page.slotOnRefresh(5);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(env.server.requestCount("/iot/uppertype/list"), 1);

        env.server.setReply("GET", "/iot/uppertype/list",
                            kelto::test::ScriptedReply::json(R"({"code":200})"));
        page.slotOnRefresh(2);
        // Checked without waiting, because state 0 is signalled within the call itself; the
        // outcome of the new request follows later from the event loop.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().at(0).toInt(), 0);
        // No version and no cache: 0 equals 0, an empty online catalogue.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, 5000);
        QCOMPARE(shown.last().at(0).toInt(), 1);
        QVERIFY(lastCache(shown).list.isEmpty());
    }

    void largeImageIsStoredInTheCache()
    {
        DevicePageTestEnv env;
        DevicePage page;
        QSignalSpy shown(&page, &DevicePage::signalShowUI);
        // The catalogue has to be in place first, as the image is recorded in the row of its
        // plug-in.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        page.catalogue()->slotOnGetOriginalImageReplySuccess("com.kelto.plugin.flight", "large");
        page.catalogue()->slotOnGetOriginalImageReplySuccess("../x", "large"); // never a path outside the cache
        const QString path = env.app->filePath("cache/zh-CN/originalImages/com_kelto_plugin_flight.png");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The dots of the uid become underscores in the file name, and the bytes are stored
        // unchanged.
        QCOMPARE(f.readAll(), QByteArray("large"));
        const QJsonArray list =
            readJson(env.app->filePath("cache/zh-CN/pluginCache.json")).value("list").toArray();
        // The path must also reach the row in the JSON file, otherwise the stored image would not
        // be found from the cache.
        QCOMPARE(list.at(1).toObject().value("originalFile").toString(), path);
    }
};

// The pages are widgets and need a full QApplication, which QTEST_MAIN creates when Qt Widgets is
// in use.
QTEST_MAIN(TestDeviceCatalogue)
#include "tst_devicecatalogue.moc"
