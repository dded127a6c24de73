// The painting helpers: text shortened to a width, pictures with rounded corners.
#include "CommonWidget/PaintUtils.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

class TestPaintUtils : public QObject
{
    Q_OBJECT

private slots:
    void elideText_data()
    {
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<QString>("text");
        const QString longText = QStringLiteral("A rather long device name that will not fit 设备名称");
        QTest::newRow("tiny width, wide text") << 16 << longText;
        QTest::newRow("zero width, wide text") << 0 << longText;
        QTest::newRow("tiny width, narrow text") << 16 << QStringLiteral("i");
        QTest::newRow("tiny width, empty") << 10 << QString();
        QTest::newRow("fits exactly") << -1 << longText; // maxWidth - 16 == text width
        QTest::newRow("medium") << 120 << longText;
        QTest::newRow("wide") << 2000 << longText;
        QTest::newRow("just too narrow") << -2 << longText; // one pixel short
    }
    // Works out the expected result from the same font metrics, so the test does not rely on the
    // widths of a particular installed font.
    void elideText()
    {
        QFETCH(int, maxWidth);
        QFETCH(QString, text);
        QFont font;
        font.setPixelSize(14);
        const QFontMetrics metrics(font);
        const int textWidth = metrics.horizontalAdvance(text);
        const int dots = metrics.horizontalAdvance("...");
        // -1 and -2 mark widths that depend on the font and so are computed here. Adding 16 leaves
        // exactly the text's width, which must return it whole; adding 15 leaves one pixel too few
        // and must shorten it.
        if (maxWidth == -1)
            maxWidth = textWidth + 16;
        if (maxWidth == -2)
            maxWidth = textWidth + 15;
        const QString result = kelto::widgets::elideText(font, maxWidth, text);
        // 16 px of the width are kept free, but there is at least room for the dots. A maxWidth of
        // 10 would give -6 and is raised to the width of the dots, so a narrow text such as "i"
        // can still come back whole.
        const int available = qMax(maxWidth - 16, dots);
        if (available >= textWidth) {
            QCOMPARE(result, text);
            return;
        }
        QVERIFY(result.endsWith("..."));
        const QString prefix = result.chopped(3);
        QVERIFY(text.startsWith(prefix));
        QVERIFY(metrics.horizontalAdvance(prefix) <= available - dots);
        // The longest prefix that fits is kept.
        if (prefix.size() < text.size() && available - dots > 0)
            QVERIFY(metrics.horizontalAdvance(text.left(prefix.size() + 1)) > available - dots);
        // Here the space equals the width of the dots, which leaves nothing for a prefix.
        if (maxWidth <= 16)
            QCOMPARE(result, QStringLiteral("..."));
    }


    void drawRoundedPixmap_data()
    {
        QTest::addColumn<QVector<bool>>("flags"); // top-left, top-right, bottom-left, bottom-right
        QTest::newRow("top-left only") << QVector<bool>{true, false, false, false};
        QTest::newRow("all four") << QVector<bool>{true, true, true, true};
        QTest::newRow("bottom two") << QVector<bool>{false, false, true, true};
        QTest::newRow("none") << QVector<bool>{false, false, false, false};
    }
    // A 10 x 10 picture is stretched over a 40 x 40 canvas that starts transparent, so alpha tells
    // where something was painted.
    void drawRoundedPixmap()
    {
        QFETCH(QVector<bool>, flags);
        QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPixmap red(10, 10);
        red.fill(Qt::red);
        {
            // The inner scope ends the painter before the canvas is read.
            QPainter painter(&canvas);
            kelto::widgets::drawRoundedPixmap(&painter, QRect(0, 0, 40, 40), red, 12, flags[0], flags[1],
                                     flags[2], flags[3]);
            // The clip used for rounding must not stay behind on the caller's painter.
            QVERIFY(!painter.hasClipping());
        }
        // Same order as the flags, so index i names one corner in both.
        const QPoint corners[4] = {{0, 0}, {39, 0}, {0, 39}, {39, 39}};
        for (int i = 0; i < 4; ++i) {
            // With radius 12 the arc's centre is at 12,12. The middle of the corner pixel,
            // 0.5,0.5, is about 16.3 away and so outside, while a square corner covers it.
            const bool painted = qAlpha(canvas.pixel(corners[i])) > 0;
            QVERIFY2(painted == !flags[i], qPrintable(QString("corner %1").arg(i)));
        }
        QCOMPARE(canvas.pixelColor(20, 20), QColor(Qt::red));
    }
};

QTEST_MAIN(TestPaintUtils)
#include "tst_paintutils.moc"
