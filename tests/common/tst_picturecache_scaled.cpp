// At a display scale of 2, style sheets' images, icons and the pixmap widget
// draw the "@2x" file of a picture, at device pixels.
#include "common/CDpiPixmapWidget.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class TestPictureCacheScaled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void widgetsDrawTheDoubleFile();

private:
    // Holds both files for the whole run and deletes them when the test object goes.
    QTemporaryDir m_dir;
    QString m_path; // red at 12x12, its "@2x" blue at 24x24
};

void TestPictureCacheScaled::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The sizes checked later hold only at a ratio of exactly 2, so any other ratio stops the run
    // here.
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    QImage single(12, 12, QImage::Format_ARGB32);
    single.fill(Qt::red);
    QImage twice(24, 24, QImage::Format_ARGB32);
    twice.fill(Qt::blue);
    m_path = m_dir.filePath("pic.png");
    QVERIFY(single.save(m_path) && twice.save(m_dir.filePath("pic@2x.png")));
}

void TestPictureCacheScaled::widgetsDrawTheDoubleFile()
{
    QLabel label;
    label.setFixedSize(12, 12);
    label.setStyleSheet(QStringLiteral("QLabel{image: url(%1); border: none;}").arg(m_path));
    kelto::widgets::CDpiPixmapWidget pixmapWidget;
    pixmapWidget.setFixedSize(12, 12);
    pixmapWidget.setImage(m_path, QSize(12, 12));
    for (QWidget *widget : {static_cast<QWidget *>(&label), static_cast<QWidget *>(&pixmapWidget)}) {
        const QImage image = widget->grab().toImage();
        // 12 logical pixels times 2 are 24 device pixels. The centre is blue only if the "@2x"
        // file was drawn; the single file enlarged would be red.
        QCOMPARE(image.size(), QSize(24, 24));
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::blue));
    }
    const QPixmap icon = QIcon(m_path).pixmap(QSize(12, 12));
    // QPixmap::size counts device pixels, so a request for 12x12 gives 24x24.
    QCOMPARE(icon.size(), QSize(24, 24));
    QCOMPARE(icon.toImage().pixelColor(12, 12), QColor(Qt::blue));
}

int main(int argc, char **argv)
{
    // Qt reads the scale factor while QApplication is constructed, so this must come before it.
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true); // as the program runs
    QApplication app(argc, argv);
    TestPictureCacheScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturecache_scaled.moc"
