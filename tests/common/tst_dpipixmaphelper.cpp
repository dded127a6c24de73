#include "common/CDpiPixmapWidget.h"
#include "common/DpiPixmapHelper.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using kelto::widgets::CDpiPixmapWidget;
using kelto::widgets::DpiPixmapHelper;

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

private:
    QString writeImage(const QString &name, QSize size, QColor colour);

    QTemporaryDir m_dir;
};

void TestDpiPixmapHelper::init()
{
    QVERIFY(m_dir.isValid());
}

QString TestDpiPixmapHelper::writeImage(const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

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
    for (int i = 0; i < 2; ++i) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Failed to load pixmap: " + missing));
        QVERIFY(helper.pixmapForDpr(1.0).isNull());
    }
    QVERIFY(helper.cachedPixmap.isNull());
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

QTEST_MAIN(TestDpiPixmapHelper)
#include "tst_dpipixmaphelper.moc"
