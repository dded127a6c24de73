// The pixmap helper and widget, and the picture cache behind them and behind
// icons made from ".png" files (style sheets' images): the file picked for a
// pixel ratio ("name.png" or the "name@2x.png" beside it), each picture
// decoded once per pixel size, and not before it is drawn.
#include "common/CDpiPixmapWidget.h"
#include "common/DpiPixmapHelper.h"
#include "common/PictureCache.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtTest>

using kelto::widgets::CDpiPixmapWidget;
using kelto::widgets::DpiPixmapHelper;

// The tests write small single-colour pictures and then check size, pixel ratio and colour, so the
// colour tells which file, or which state of a file, was drawn. Equal cache keys show that two
// pixmaps are the same picture and not merely alike.
class TestDpiPixmapHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void scalesToLogicalSizeTimesRatio_data();
    void scalesToLogicalSizeTimesRatio();
    void reusesCacheAtTheSameRatioOnly();
    void missingFileWarnsEachTimeAndKeepsCache();
    void loadDropsTheCache();
    void widgetPaintsImageOrNothing();
    void picksTheFileForTheRatio_data();
    void picksTheFileForTheRatio();
    void helpersShareOneDecode();
    void rewrittenFileIsDecodedAgain();
    void iconsReadOnlyTheSizeUntilDrawn();
    void styleSheetImageDrawsThePicture();

private:
    QString writeImage(const QString &name, QSize size, QColor colour);

    // One folder for all tests and rows. Rows of one test write to the same names again, so files
    // from an earlier row can still be there.
    QTemporaryDir m_dir;
};

// Later rows rewrite files under names already used, so pictures cached by earlier ones are
// dropped first.
void TestDpiPixmapHelper::init()
{
    QVERIFY(m_dir.isValid());
    QPixmapCache::clear();
}

// Fills the whole picture with one colour, replaces a file of that name and returns its path, or
// an empty string if saving fails.
QString TestDpiPixmapHelper::writeImage(const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

// Width and height are each multiplied by the ratio and rounded on their own: 21 x 7 at 1.5 is
// 31.5 x 10.5, which gives 32 x 11. The source's own size and aspect have no influence on the
// result.
void TestDpiPixmapHelper::scalesToLogicalSizeTimesRatio_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("4x source at 2.0") << QSize(400, 200) << QSize(100, 50) << 2.0 << QSize(200, 100);
    QTest::newRow("at 1.0") << QSize(400, 200) << QSize(100, 50) << 1.0 << QSize(100, 50);
    QTest::newRow("12.5 rounds to 13") << QSize(40, 40) << QSize(10, 10) << 1.25 << QSize(13, 13);
    QTest::newRow("other aspect is stretched") << QSize(40, 10) << QSize(30, 30) << 1.0 << QSize(30, 30);
    QTest::newRow("upscaled at 1.5") << QSize(8, 8) << QSize(21, 7) << 1.5 << QSize(32, 11);
}

void TestDpiPixmapHelper::scalesToLogicalSizeTimesRatio()
{
    QFETCH(QSize, source);
    QFETCH(QSize, logical);
    QFETCH(double, dpr);
    QFETCH(QSize, pixels);
    DpiPixmapHelper helper;
    helper.load(writeImage("source.png", source, Qt::red), logical);
    const QPixmap pixmap = helper.pixmapForDpr(dpr);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), dpr);
    QCOMPARE(helper.cachedDpr, dpr);
    // The far corner must be filled too, which shows that the picture was stretched over the whole
    // area and not fitted inside it with a margin.
    QCOMPARE(pixmap.toImage().pixelColor(pixels.width() - 1, pixels.height() - 1), QColor(Qt::red));
}

void TestDpiPixmapHelper::reusesCacheAtTheSameRatioOnly()
{
    const QString path = writeImage("cached.png", QSize(40, 20), Qt::blue);
    DpiPixmapHelper helper;
    helper.load(path, QSize(10, 5));
    const QPixmap first = helper.pixmapForDpr(2.0);
    QVERIFY(!first.isNull());

    // With the file gone, the same ratio is still served: from the cache.
    QVERIFY(QFile::remove(path));
    // Equal cache keys mean the very same pixmap, not a new one that looks alike.
    QCOMPARE(helper.pixmapForDpr(2.0).cacheKey(), first.cacheKey());
    QCOMPARE(helper.pixmapForDpr(2.0 + 1e-14).cacheKey(), first.cacheKey()); // fuzzy equal

    // Another ratio goes back to the file.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Failed to load pixmap: " + path));
    QVERIFY(helper.pixmapForDpr(1.5).isNull());
}

void TestDpiPixmapHelper::missingFileWarnsEachTimeAndKeepsCache()
{
    const QString missing = m_dir.filePath("missing.png");
    DpiPixmapHelper helper;
    helper.load(missing, QSize(10, 10));
    // A failed load must not be remembered: each pass expects its own warning, so the second
    // request has to try the file again.
    for (int i = 0; i < 2; ++i) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Failed to load pixmap: " + missing));
        QVERIFY(helper.pixmapForDpr(1.0).isNull());
    }
    QVERIFY(helper.cachedPixmap.isNull());
    // A ratio of -1 stands for "nothing cached", as no real ratio can be equal to it.
    QCOMPARE(helper.cachedDpr, -1.0);
}

void TestDpiPixmapHelper::loadDropsTheCache()
{
    DpiPixmapHelper fresh;
    QVERIFY(fresh.path.isEmpty());
    QVERIFY(!fresh.size.isValid());
    QVERIFY(fresh.cachedPixmap.isNull());
    QCOMPARE(fresh.cachedDpr, -1.0);

    const QString path = writeImage("reload.png", QSize(20, 20), Qt::green);
    DpiPixmapHelper helper;
    helper.load(path, QSize(10, 10));
    QVERIFY(!helper.pixmapForDpr(1.0).isNull());
    // A copied helper takes the cached pixmap along and shares it, so copying causes no new
    // decode.
    const DpiPixmapHelper copy = helper;
    QCOMPARE(copy.cachedPixmap.cacheKey(), helper.cachedPixmap.cacheKey());

    helper.load(path, QSize(10, 10)); // same path and size: dropped all the same
    QVERIFY(helper.cachedPixmap.isNull());
    QCOMPARE(helper.cachedDpr, -1.0);
    QCOMPARE(helper.pixmapForDpr(1.0).size(), QSize(10, 10));
}

void TestDpiPixmapHelper::widgetPaintsImageOrNothing()
{
    CDpiPixmapWidget widget;
    widget.resize(20, 10);
    widget.setImage(writeImage("widget.png", QSize(80, 40), Qt::red), QSize(20, 10));
    QImage canvas(20, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    // Empty render flags leave out the window background, which would otherwise fill the canvas
    // and hide whether the widget itself painted anything.
    widget.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(canvas.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(19, 9), QColor(Qt::red));

    const QString missing = m_dir.filePath("none.png");
    widget.setImage(missing, QSize(20, 10));
    canvas.fill(Qt::transparent);
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Failed to load pixmap: " + missing));
    widget.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(canvas.pixelColor(10, 5), QColor(Qt::transparent)); // the parent shows through
}

// The two files differ in colour, so the colour drawn gives away the one used. The pixel size
// depends only on the shown size and the ratio: 20 x 10 at 1.25 is 25 x 12.5, which gives 25 x 13,
// scaled down from the 40 x 20 double.
void TestDpiPixmapHelper::picksTheFileForTheRatio_data()
{
    QTest::addColumn<bool>("withDouble"); // "pic@2x.png" beside "pic.png"
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("1.0: the shown size") << true << 1.0 << "pic.png" << QColor(Qt::red) << QSize(20, 10);
    QTest::newRow("2.0: the double") << true << 2.0 << "pic@2x.png" << QColor(Qt::blue) << QSize(40, 20);
    QTest::newRow("1.25 rounds up to the double") << true << 1.25 << "pic@2x.png" << QColor(Qt::blue)
                                                   << QSize(25, 13);
    QTest::newRow("3.0 takes the largest there is") << true << 3.0 << "pic@2x.png" << QColor(Qt::blue)
                                                    << QSize(60, 30);
    QTest::newRow("2.0 without a double") << false << 2.0 << "pic.png" << QColor(Qt::red) << QSize(40, 20);
}

void TestDpiPixmapHelper::picksTheFileForTheRatio()
{
    QFETCH(bool, withDouble);
    QFETCH(double, dpr);
    QFETCH(QString, file);
    QFETCH(QColor, colour);
    QFETCH(QSize, pixels);
    const QString path = writeImage("pic.png", QSize(20, 10), Qt::red);
    QFile::remove(m_dir.filePath("pic@2x.png")); // from an earlier row
    if (withDouble)
        QVERIFY(!writeImage("pic@2x.png", QSize(40, 20), Qt::blue).isEmpty());
    // Checks the choice of file by itself; the helper below then has to arrive at the same one.
    QCOMPARE(kelto::widgets::pictureFileForDpr(path, dpr), m_dir.filePath(file));

    DpiPixmapHelper helper;
    helper.load(path, QSize(20, 10));
    const QPixmap pixmap = helper.pixmapForDpr(dpr);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), dpr);
    QCOMPARE(pixmap.toImage().pixelColor(0, 0), colour);
}

void TestDpiPixmapHelper::helpersShareOneDecode()
{
    const QString path = writeImage("shared.png", QSize(40, 40), Qt::green);
    DpiPixmapHelper first;
    DpiPixmapHelper second;
    first.load(path, QSize(10, 10));
    second.load(path, QSize(10, 10));
    const QPixmap a = first.pixmapForDpr(2.0);
    QVERIFY(!a.isNull());
    // Two helpers that know nothing of each other get the same pixmap, so the sharing happens in a
    // cache behind them and not in their own fields.
    QCOMPARE(second.pixmapForDpr(2.0).cacheKey(), a.cacheKey());

    // Another pixel size is a picture of its own.
    DpiPixmapHelper other;
    other.load(path, QSize(12, 12));
    QCOMPARE(other.pixmapForDpr(2.0).size(), QSize(24, 24));
}

void TestDpiPixmapHelper::rewrittenFileIsDecodedAgain()
{
    const QString path = writeImage("rewritten.png", QSize(10, 10), Qt::red);
    DpiPixmapHelper helper;
    helper.load(path, QSize(10, 10));
    QCOMPARE(helper.pixmapForDpr(1.0).toImage().pixelColor(0, 0), QColor(Qt::red));

    // A downloaded picture saved again under the same name, with another
    // time stamp; the widget shows it again with setImage.
    QVERIFY(!writeImage("rewritten.png", QSize(10, 10), Qt::blue).isEmpty());
    // The file has to be open for its time to be set. Both pictures may be written within one tick
    // of the file system's clock, so the time is moved five seconds ahead to make sure that it
    // differs.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    // Without this call the helper would go on serving the red pixmap it holds for ratio 1.0,
    // whatever has happened to the file.
    helper.load(path, QSize(10, 10));
    QCOMPARE(helper.pixmapForDpr(1.0).toImage().pixelColor(0, 0), QColor(Qt::blue));
}

void TestDpiPixmapHelper::iconsReadOnlyTheSizeUntilDrawn()
{
    const QString path = writeImage("icon.png", QSize(40, 20), Qt::red);
    const QIcon icon(path);
    QVERIFY(!icon.isNull());
    // An icon does not claim to be larger than its picture: 100 x 100 is cut to 40 x 20, while 20
    // x 20 halves both sides to 20 x 10.
    QCOMPARE(icon.actualSize(QSize(100, 100)), QSize(40, 20));
    QCOMPARE(icon.actualSize(QSize(20, 20)), QSize(20, 10)); // fits, aspect kept
    // A missing file gives a null pixmap when drawn, not a blank one of the size asked for.
    QVERIFY(QIcon(m_dir.filePath("missing.png")).pixmap(QSize(10, 10)).isNull());

    // Drawn from the file as it is when first drawn, not as it was when the
    // icon was made: nothing was decoded before.
    QVERIFY(!writeImage("icon.png", QSize(40, 20), Qt::blue).isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    // The first drawing of this icon. Red here would mean that the picture had been decoded when
    // the icon was made or when its size was asked for.
    const QPixmap drawn = icon.pixmap(QSize(40, 20));
    QCOMPARE(drawn.size(), QSize(40, 20));
    QCOMPARE(drawn.toImage().pixelColor(0, 0), QColor(Qt::blue));

    // One decode for every icon of the file.
    QCOMPARE(QIcon(path).pixmap(QSize(40, 20)).cacheKey(), drawn.cacheKey());

    // A disabled look is derived from the picture.
    QVERIFY(icon.pixmap(QSize(40, 20), QIcon::Disabled).toImage().pixelColor(0, 0) != QColor(Qt::blue));
}

// Covers the path on which no helper is used: the style sheet makes the picture from the file name
// by itself.
void TestDpiPixmapHelper::styleSheetImageDrawsThePicture()
{
    const QString path = writeImage("sheet.png", QSize(30, 30), Qt::green);
    QLabel label;
    label.setFixedSize(30, 30);
    label.setStyleSheet(QStringLiteral("QLabel{image: url(%1); border: none;}").arg(path));
    // The picture is as large as the label, so this point lies inside it at a screen ratio of 1
    // and also at 2, where the grabbed image is 60 x 60.
    QCOMPARE(label.grab().toImage().pixelColor(15, 15), QColor(Qt::green));
}

// Pixmaps and widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestDpiPixmapHelper)
#include "tst_dpipixmaphelper.moc"
