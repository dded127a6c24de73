/*
 * Grabs the QR code widget and the pixmap widget at a scale factor of 1.5 and checks single device
 * pixels. main sets the factor before the application exists, and a wrong ratio in initTestCase
 * stops the run, since the pixel positions used here hold for 1.5 alone. Drawing at logical size
 * and stretching afterwards would blur or shift the edges these tests look at.
 */
#include "common/CDpiPixmapWidget.h"
#include "common/CQRCodeWidget.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <qrcodegen.hpp>

// The widgets at a display scale of 1.5: drawn at device pixel size.
class TestQRCodeWidgetScaled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qrCodeIsRenderedAtDevicePixels();
    void pixmapWidgetUsesItsDevicePixelRatio();
};

void TestQRCodeWidgetScaled::initTestCase()
{
    QWidget probe;
    QCOMPARE(probe.devicePixelRatioF(), 1.5);
}

void TestQRCodeWidgetScaled::qrCodeIsRenderedAtDevicePixels()
{
    const auto code = qrcodegen::QrCode::encodeText("KELTO", qrcodegen::QrCode::Ecc::MEDIUM);
    QCOMPARE(code.getSize(), 21);
    kelto::widgets::CQRCodeWidget widget(QSize(210, 210));
    widget.setText(QStringLiteral("KELTO"));
    const QPixmap grabbed = widget.grab();
    QCOMPARE(grabbed.devicePixelRatio(), 1.5);
    const QImage image = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    // 210 * 1.5 = 315 pixels, or exactly 15 for each of the 21 modules. Dividing by 15 therefore
    // gives the module: pixel 44 lies in module 2.
    QCOMPARE(image.size(), QSize(315, 315));
    for (int y = 0; y < 315; ++y)
        for (int x = 0; x < 315; ++x)
            if (image.pixelColor(x, y) != (code.getModule(x / 15, y / 15) ? QColor(Qt::black) : QColor(Qt::white)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
}

void TestQRCodeWidgetScaled::pixmapWidgetUsesItsDevicePixelRatio()
{
    QTemporaryDir dir;
    QImage source(40, 40, QImage::Format_RGB32);
    source.fill(Qt::white);
    // Blackens the left 20 of 40 columns, which puts the edge in the middle.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            source.setPixelColor(x, y, Qt::black);
    const QString path = dir.filePath("half.png");
    QVERIFY(source.save(path));
    kelto::widgets::CDpiPixmapWidget widget;
    widget.resize(20, 20);
    widget.setImage(path, QSize(20, 20));
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 20 * 1.5 = 30 pixels, so the edge falls at 15. The checks at 13 and 16 leave room for
    // smoothing right beside it.
    QCOMPARE(image.size(), QSize(30, 30));
    // One pixmap pixel per screen pixel: the edge stays where it belongs.
    QCOMPARE(image.pixelColor(13, 15), QColor(Qt::black));
    QCOMPARE(image.pixelColor(16, 15), QColor(Qt::white));
}

int main(int argc, char **argv)
{
    // Read when QApplication is constructed, so it has to be set first.
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    TestQRCodeWidgetScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qrcodewidget_scaled.moc"
