// Picking the file of a picture for a pixel ratio ("name.png" or the
// "name@2x.png" beside it) and decoding each picture once per pixel size, for
// the pixmap helper and for icons made from ".png" files (style sheets' images).
#include "common/DpiPixmapHelper.h"
#include "common/PictureCache.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtTest>

using kelto::widgets::DpiPixmapHelper;

class TestPictureCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void picksTheFileForTheRatio_data();
    void picksTheFileForTheRatio();
    void helpersShareOneDecode();
    void rewrittenFileIsDecodedAgain();
    void iconsReadOnlyTheSizeUntilDrawn();
    void styleSheetImageDrawsThePicture();

private:
    QString writeImage(const QString &name, QSize size, QColor colour);

    QTemporaryDir m_dir;
};

void TestPictureCache::init()
{
    QVERIFY(m_dir.isValid());
    QPixmapCache::clear();
}

QString TestPictureCache::writeImage(const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

void TestPictureCache::picksTheFileForTheRatio_data()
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

void TestPictureCache::picksTheFileForTheRatio()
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
    QCOMPARE(kelto::widgets::pictureFileForDpr(path, dpr), m_dir.filePath(file));

    DpiPixmapHelper helper;
    helper.load(path, QSize(20, 10));
    const QPixmap pixmap = helper.pixmapForDpr(dpr);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), dpr);
    QCOMPARE(pixmap.toImage().pixelColor(0, 0), colour);
}

void TestPictureCache::helpersShareOneDecode()
{
    const QString path = writeImage("shared.png", QSize(40, 40), Qt::green);
    DpiPixmapHelper first;
    DpiPixmapHelper second;
    first.load(path, QSize(10, 10));
    second.load(path, QSize(10, 10));
    const QPixmap a = first.pixmapForDpr(2.0);
    QVERIFY(!a.isNull());
    QCOMPARE(second.pixmapForDpr(2.0).cacheKey(), a.cacheKey());

    // Another pixel size is a picture of its own.
    DpiPixmapHelper other;
    other.load(path, QSize(12, 12));
    QCOMPARE(other.pixmapForDpr(2.0).size(), QSize(24, 24));
}

void TestPictureCache::rewrittenFileIsDecodedAgain()
{
    const QString path = writeImage("rewritten.png", QSize(10, 10), Qt::red);
    DpiPixmapHelper helper;
    helper.load(path, QSize(10, 10));
    QCOMPARE(helper.pixmapForDpr(1.0).toImage().pixelColor(0, 0), QColor(Qt::red));

    // A downloaded picture saved again under the same name, with another
    // time stamp; the widget shows it again with setImage.
    QVERIFY(!writeImage("rewritten.png", QSize(10, 10), Qt::blue).isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    helper.load(path, QSize(10, 10));
    QCOMPARE(helper.pixmapForDpr(1.0).toImage().pixelColor(0, 0), QColor(Qt::blue));
}

void TestPictureCache::iconsReadOnlyTheSizeUntilDrawn()
{
    const QString path = writeImage("icon.png", QSize(40, 20), Qt::red);
    const QIcon icon(path);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.actualSize(QSize(100, 100)), QSize(40, 20));
    QCOMPARE(icon.actualSize(QSize(20, 20)), QSize(20, 10)); // fits, aspect kept
    QVERIFY(QIcon(m_dir.filePath("missing.png")).isNull());

    // Drawn from the file as it is when first drawn, not as it was when the
    // icon was made: nothing was decoded before.
    QVERIFY(!writeImage("icon.png", QSize(40, 20), Qt::blue).isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    const QPixmap drawn = icon.pixmap(QSize(40, 20));
    QCOMPARE(drawn.size(), QSize(40, 20));
    QCOMPARE(drawn.toImage().pixelColor(0, 0), QColor(Qt::blue));

    // One decode for every icon of the file.
    QCOMPARE(QIcon(path).pixmap(QSize(40, 20)).cacheKey(), drawn.cacheKey());

    // A disabled look is derived from the picture.
    QVERIFY(icon.pixmap(QSize(40, 20), QIcon::Disabled).toImage().pixelColor(0, 0) != QColor(Qt::blue));
}

void TestPictureCache::styleSheetImageDrawsThePicture()
{
    const QString path = writeImage("sheet.png", QSize(30, 30), Qt::green);
    QLabel label;
    label.setFixedSize(30, 30);
    label.setStyleSheet(QStringLiteral("QLabel{image: url(%1); border: none;}").arg(path));
    QCOMPARE(label.grab().toImage().pixelColor(15, 15), QColor(Qt::green));
}

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
