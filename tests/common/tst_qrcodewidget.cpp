/*
 * Grabs the widget's picture and checks it in two ways: the external zbarimg tool reads it back to
 * text, and its pixels are compared with the modules that qrcodegen computes for the same text.
 * Further tests cover inverted colours and the plain area shown when there is no text or too much
 * of it. The decoding tests need zbarimg on the search path.
 */
#include "common/CQRCodeWidget.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <qrcodegen.hpp>

#include <cmath>

using kelto::widgets::CQRCodeWidget;

namespace {

QImage grabImage(CQRCodeWidget &widget)
{
    // QImage's == compares formats as well, so all grabs are brought to one format, without alpha.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Also true for an image without pixels, so it says nothing about the size.
bool allPixels(const QImage &image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

// Decodes a code with the zbarimg tool. The widget draws no quiet zone, so
// the picture is first framed in white, as the popup around it would be.
QString decode(const QImage &code, const QString &folder)
{
    // Leaves 40 white pixels on every side: a code of 180x180 becomes a picture of 260x260.
    QImage framed(code.width() + 80, code.height() + 80, QImage::Format_RGB32);
    framed.fill(Qt::white);
    // The temporary painter ends with this statement, so the drawing is complete before the image
    // is saved.
    QPainter(&framed).drawImage(40, 40, code);
    const QString path = folder + QStringLiteral("/code.png");
    if (!framed.save(path, "PNG"))
        return QStringLiteral("<not saved>");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // Also false when the tool could not be started, so a missing zbarimg gives the same marker as
    // a slow one.
    if (!zbar.waitForFinished(20000)) {
        zbar.kill();
        zbar.waitForFinished(5000);
        return QStringLiteral("<timed out>");
    }
    QString text = QString::fromUtf8(zbar.readAllStandardOutput());
    // Removes just the one line break that zbarimg adds after the text.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

class TestQRCodeWidget : public QObject
{
    Q_OBJECT

private slots:
    void decodesBackToTheText_data();
    void decodesBackToTheText();
    void modulesFillTheWidgetWithoutQuietZone_data();
    void modulesFillTheWidgetWithoutQuietZone();
    void invertedSwapsEveryPixel();
    void blankWithoutTextOrWhenTextTooLong();

private:
    QTemporaryDir m_dir;
};

void TestQRCodeWidget::decodesBackToTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::newRow("dashboard address") << QStringLiteral("http://192.168.1.20:8877/") << QSize(180, 180);
    // Text outside Latin-1 must survive the encoding and come back as the same UTF-8.
    QTest::newRow("chinese") << QStringLiteral("扫码打开仪表盘") << QSize(200, 200);
    QTest::newRow("long text, small pitch") << QString(300, QLatin1Char('k')) << QSize(330, 330);
}

void TestQRCodeWidget::decodesBackToTheText()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    CQRCodeWidget widget(size);
    widget.setText(text);
    QCOMPARE(widget.text(), text);
    QCOMPARE(decode(grabImage(widget), m_dir.path()), text);

    // Inverted back to dark on light, it is still the same code.
    widget.setInverted(true);
    QImage inverted = grabImage(widget);
    inverted.invertPixels();
    QCOMPARE(decode(inverted, m_dir.path()), text);
}

void TestQRCodeWidget::modulesFillTheWidgetWithoutQuietZone_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("whole pitch 10") << 210;
    QTest::newRow("fractional pitch 100/21") << 100;
    QTest::newRow("fractional pitch 137/21") << 137;
}

void TestQRCodeWidget::modulesFillTheWidgetWithoutQuietZone()
{
    QFETCH(int, side);
    const QString text = QStringLiteral("KELTO"); // a version 1 code: 21 modules
    const auto code = qrcodegen::QrCode::encodeText("KELTO", qrcodegen::QrCode::Ecc::MEDIUM);
    // The mapping below counts on 21 modules, so another code size fails here instead of as a
    // puzzling pixel.
    QCOMPARE(code.getSize(), 21);

    CQRCodeWidget widget(QSize(side, side));
    widget.setText(text);
    const QImage image = grabImage(widget);
    QCOMPARE(image.size(), QSize(side, side));
    // Modules span [floor(m*pitch), ceil((m+1)*pitch)) and the later module
    // wins a shared pixel, so pixel p shows module ceil((p+1)/pitch)-1.
    const double pitch = side / 21.0;
    // With side 100 the pitch is about 4.76. Pixel 3 gives ceil(0.84) - 1 = 0; pixel 4, shared by
    // modules 0 and 1, gives ceil(1.05) - 1 = 1. The limit of 20 keeps a rounding error at the
    // last pixel from naming a module past the end.
    const auto moduleOf = [pitch](int p) {
        return std::min(20, int(std::ceil((p + 1) / pitch)) - 1);
    };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QColor expected = code.getModule(moduleOf(x), moduleOf(y)) ? Qt::black : Qt::white;
            if (image.pixelColor(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    // The finder pattern's dark corner starts at pixel 0: no quiet zone.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    // The second finder pattern touches the right edge, so there is no gap on that side either.
    QCOMPARE(image.pixelColor(side - 1, 0), QColor(Qt::black));
}

void TestQRCodeWidget::invertedSwapsEveryPixel()
{
    CQRCodeWidget widget(QSize(120, 90)); // not square: stretched, still exact
    widget.setText(QStringLiteral("inverted"));
    QImage normal = grabImage(widget);
    widget.setInverted(true);
    QVERIFY(widget.isInverted());
    QImage inverted = grabImage(widget);
    normal.invertPixels();
    QCOMPARE(inverted, normal);

    widget.setInverted(false);
    // Inverting a second time restores the first picture, which the widget must show again once
    // the flag is off.
    normal.invertPixels();
    QCOMPARE(grabImage(widget), normal);
}

void TestQRCodeWidget::blankWithoutTextOrWhenTextTooLong()
{
    CQRCodeWidget widget(QSize(100, 100));
    QVERIFY(widget.text().isEmpty());
    QVERIFY(!widget.isInverted());
    QVERIFY(allPixels(grabImage(widget), Qt::white));
    widget.setInverted(true);
    // Inversion also applies to the empty area, so blank then means black.
    QVERIFY(allPixels(grabImage(widget), Qt::black));
    widget.setInverted(false);

    // More bytes than a version 40 code holds at level MEDIUM (2331).
    widget.setText(QString(2400, QLatin1Char('x')));
    QVERIFY(allPixels(grabImage(widget), Qt::white));

    // A text that fits afterwards shows again; so does a resize.
    widget.setText(QStringLiteral("fits"));
    QVERIFY(!allPixels(grabImage(widget), Qt::white));
    // No new setText follows, so the code must be drawn for the new size from the text the widget
    // kept.
    widget.setFixedSize(60, 60);
    const QImage resized = grabImage(widget);
    QCOMPARE(resized.size(), QSize(60, 60));
    QCOMPARE(decode(resized, m_dir.path()), QStringLiteral("fits"));
    // Clearing the text must also remove the code that is showing.
    widget.setText(QString());
    QVERIFY(allPixels(grabImage(widget), Qt::white));
}

QTEST_MAIN(TestQRCodeWidget)
#include "tst_qrcodewidget.moc"
