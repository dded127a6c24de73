// The device card follows the device page's start-using and plug-in events,
// and reads the device's name and thumbnail from the device page's catalogue
// cache, re-reading the file only when it changed.
#include "HomePage/CDeviceCardWidget.h"
#include "HomePage/CDpiPixmapBlurWidget.h"
#include "HomePage/HomePage.h"
#include "HomePage/CGameWidget.h"
#include "HomePage/CNewsWidget.h"
#include "HomePage/UserWidget/CUserWidget.h"
#include "core/SignalRelay.h"
#include "tests/HomePage/HomePageTestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>

namespace {

// Tests the device card by writing a catalogue where the card looks for it, then raising events
// through the shared SignalRelay or calling the card directly. The helpers write the picture and
// the JSON and find the name label. Each case creates its HomePageTestEnv before the card or page,
// so paths resolve inside the fresh directory and the widgets are destroyed before the
// environment. The results are read from the card's child widgets: label, thumbnail, button and
// badge.
QString writeThumbnail(const QString &path)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    // Fully opaque, so any transparency measured later comes from the widget's fade and not from
    // the picture.
    image.fill(QColor(200, 30, 30));
    image.save(path, "PNG");
    return path;
}

// Creates the folder first, since a fresh application directory need not have it. A failed QVERIFY
// in here leaves only this helper; the calling test runs on, already marked as failed.
void writeCatalogue(const QString &path, const QJsonArray &rows)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{"version", 3}, {"list", rows}}).toJson());
}

// The uid is the key the card searches by; the name and the thumbnail path are what a lookup hands
// back.
QJsonObject row(const QString &uid, const QString &name, const QString &thumbnail)
{
    return QJsonObject{{"pluginUID", uid}, {"pluginName", name}, {"thumbnailFile", thumbnail}};
}

// Finds the label by its exact rectangle. If the card's layout moves it, this returns null, so the
// rectangle has to change together with the layout.
QLabel *nameLabel(CDeviceCardWidget &card)
{
    for (QLabel *label : card.findChildren<QLabel *>()) {
        if (label->geometry() == QRect(152, 121, 196, 72))
            return label;
    }
    return nullptr;
}

} // namespace

class TestDeviceCard : public QObject
{
    Q_OBJECT

private slots:
    void startUsingShowsCatalogueRow()
    {
        HomePageTestEnv env;
        CDeviceCardWidget card;
        QCOMPARE(card.cachePath(), env.app->filePath("cache/zh-CN/pluginCache.json"));
        const QString thumb = writeThumbnail(env.app->filePath("thumb.png"));
        // The entry that is no object comes first, so the search has to step over it to reach the
        // real row.
        writeCatalogue(card.cachePath(), {QJsonValue("not a row"), row("com.kelto.yoke", "飞行摇杆", thumb)});
        card.show();

        emit SignalRelay::instance()->signalStartUsing("com.kelto.yoke");
        QCOMPARE(card.usingUid(), QString("com.kelto.yoke"));
        QCOMPARE(nameLabel(card)->text(), QString("飞行摇杆"));
        QVERIFY(nameLabel(card)->isVisible());
        auto *thumbnail = card.findChild<kelto::widgets::CDpiPixmapBlurWidget *>();
        QVERIFY(thumbnail->isVisible());
        // Top 30 % opaque, fading to transparent at the bottom edge.
        const QImage painted = thumbnail->grab().toImage();
        // Three samples down one column follow the fade: full alpha at y 20, below 200 at y 160
        // and below 20 at y 224.
        QCOMPARE(qAlpha(painted.pixel(100, 20)), 255);
        QVERIFY(qAlpha(painted.pixel(100, 160)) < 200);
        QVERIFY(qAlpha(painted.pixel(100, 224)) < 20);
        // Text 1 belongs to a device in use and text 0 to the idle card.
        QCOMPARE(card.findChild<CConfigButton *>()->textIndex(), 1);
    }

    // Empty content means that no file is written at all, which is how the first row gets its
    // missing file.
    void unknownOrBrokenCacheStillShowsInUse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not json") << QByteArray("{ nope");
        QTest::newRow("list not an array") << QByteArray(R"({"list": {"pluginUID": "u"}})");
        QTest::newRow("uid not listed") << QByteArray(R"({"list": [{"pluginUID": "other", "pluginName": "X"}]})");
        // The uid is found here, but its name is empty and its picture does not exist, so the
        // lookup must return an empty path instead of the stored one.
        QTest::newRow("thumbnail missing on disk")
            << QByteArray(R"({"list": [{"pluginUID": "u", "pluginName": "", "thumbnailFile": "/nowhere.png"}]})");
    }
    void unknownOrBrokenCacheStillShowsInUse()
    {
        QFETCH(QByteArray, content);
        HomePageTestEnv env;
        CDeviceCardWidget card;
        if (!content.isEmpty()) {
            QDir().mkpath(QFileInfo(card.cachePath()).path());
            QFile file(card.cachePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(card.lookupDeviceInfo("u"), qMakePair(QString(), QString()));
        card.slotOnStartUsing("u");
        QCOMPARE(card.usingUid(), QString("u"));
        QCOMPARE(card.findChild<CConfigButton *>()->textIndex(), 1);
        // Asks isHidden because the card is never shown in this case: isVisible would be false for
        // each child whatever its own setting.
        QVERIFY(!card.findChild<CInUseBtn *>()->isHidden());
    }

    void rereadsOnlyAChangedFile()
    {
        HomePageTestEnv env;
        CDeviceCardWidget card;
        writeCatalogue(card.cachePath(), {row("u", "Old name", QString())});
        // The times are set by hand, so the case does not depend on how finely the file system
        // records them or on how fast it runs.
        const QDateTime first = QDateTime::currentDateTime().addSecs(-60);
        QFile file(card.cachePath());
        // Setting a file time needs an open file, and ReadWrite keeps the content where WriteOnly
        // would truncate it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(first, QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(card.lookupDeviceInfo("u").second, QString("Old name"));

        // Same modification time: the copy in memory is kept.
        writeCatalogue(card.cachePath(), {row("u", "New name", QString())});
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Puts back the time the card has already seen, although the content is now different; the
        // old name below shows that the time decides, not the content.
        QVERIFY(file.setFileTime(first, QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(card.lookupDeviceInfo("u").second, QString("Old name"));

        // The device page rewrote it: read again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Only the time changes here, by 30 seconds; the new name has been in the file since the
        // second write.
        QVERIFY(file.setFileTime(first.addSecs(30), QFileDevice::FileModificationTime));
        file.close();
        card.slotOnStartUsing("u");
        QCOMPARE(nameLabel(card)->text(), QString("New name"));
    }

    // Only the first row, a disconnect of the very device in use, may reset the card; the other
    // two differ from it in one value each.
    void pluginConnectedReturnsToIdleOnlyForTheDeviceInUse_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("idle");
        QTest::newRow("device in use gone") << "u" << false << true;
        QTest::newRow("device in use connected") << "u" << true << false;
        QTest::newRow("another device gone") << "other" << false << false;
    }
    void pluginConnectedReturnsToIdleOnlyForTheDeviceInUse()
    {
        QFETCH(QString, uid);
        QFETCH(bool, connected);
        QFETCH(bool, idle);
        HomePageTestEnv env;
        CDeviceCardWidget card;
        writeCatalogue(card.cachePath(), {row("u", "Yoke", QString())});
        emit SignalRelay::instance()->signalStartUsing("u");
        // Sent after the start event, because the card must already hold "u" for the uid
        // comparison to mean anything.
        emit SignalRelay::instance()->signalPluginConnected(uid, connected);
        QCOMPARE(card.usingUid(), idle ? QString() : QString("u"));
        QCOMPARE(card.findChild<CConfigButton *>()->textIndex(), idle ? 0 : 1);
        QCOMPARE(card.findChild<CInUseBtn *>()->isHidden(), idle);
        QCOMPARE(nameLabel(card)->text(), idle ? QString() : QString("Yoke"));
    }

    void configButtonAsksForThePluginPage()
    {
        HomePageTestEnv env;
        CDeviceCardWidget card;
        QSignalSpy clicked(SignalRelay::instance(), &SignalRelay::signalDeviceCardWidgetClicked);
        auto *button = card.findChild<CConfigButton *>();
        // Press and release are both sent, so the case holds whichever of the two the button
        // reacts to.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        emit SignalRelay::instance()->signalStartUsing("u");
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 2);
        // The idle card still reports the click, with an empty uid; the second click carries the
        // device that was started in between.
        QCOMPARE(clicked.at(0).at(0).toString(), QString());
        QCOMPARE(clicked.at(1).at(0).toString(), QString("u"));
    }

    void badgeKeepsToTheRightEdge_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << 0;
        QTest::newRow("English") << 1;
    }
    void badgeKeepsToTheRightEdge()
    {
        QFETCH(int, language);
        HomePageTestEnv env(language);
        CDeviceCardWidget card;
        auto *badge = card.findChild<CInUseBtn *>();
        // The right edge is fixed at 348, where the name label also ends (152 + 196). A badge 80
        // wide would have to start at x 268.
        QCOMPARE(badge->x() + badge->width(), 348);
        // The width follows the text and so the language, which is why the position has to be
        // computed from it.
        QCOMPARE(badge->width(), badge->sizeHint().width());
        // The language number doubles as a condition: 0 selects the zh-CN folder and 1 the en-US
        // one.
        QCOMPARE(card.cachePath().endsWith(language ? "/cache/en-US/pluginCache.json" : "/cache/zh-CN/pluginCache.json"),
                 true);
    }

    void homePagePlacesItsBlocks()
    {
        HomePageTestEnv env;
        HomePage page;
        QCOMPARE(page.objectName(), QString("HomePage"));
        QCOMPARE(page.size(), QSize(1210, 752));
        // The blocks share outer margins of 12: the user card ends at 942 + 256 = 1198 and the
        // game block at 12 + 1186 = 1198, both 12 short of the page width 1210.
        QCOMPARE(page.newsWidget()->geometry(), QRect(12, 8, 547, 314));
        QCOMPARE(page.gameWidget()->geometry(), QRect(12, 334, 1186, 406));
        QCOMPARE(page.userWidget()->geometry(), QRect(942, 8, 256, 314));
        QCOMPARE(page.deviceCard()->geometry(), QRect(566, 8, 368, 314));
        QCOMPARE(page.gameWidget()->objectName(), QString("widget_game"));
        // Goes through the page instead of the relay and must end in the same card state.
        page.startUsing("u");
        QCOMPARE(page.deviceCard()->usingUid(), QString("u"));
    }
};

// The generated main creates the application object the widgets need, then runs the private slots
// in order, feeding each from its namesake ending in _data where there is one.
QTEST_MAIN(TestDeviceCard)
#include "tst_devicecard.moc"
