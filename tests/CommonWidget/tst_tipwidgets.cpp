/*
 * Checks the geometry and text handling of the picture and tip widgets: how a picture is fitted
 * into its area, how tip text is broken into lines, where popups appear and how a note splits into
 * two columns. Line breaking is tested with a made-up measure, so those results do not depend on
 * fonts. The popup tests use real widgets inside a parent window and compare positions in that
 * window's coordinates.
 */
#include "tests/CommonWidget/WidgetTestEnv.h"

#include "CommonWidget/CDeviceImageWidget.h"
#include "CommonWidget/CTipPopup.h"
#include "CommonWidget/CTipWidget.h"
#include "CommonWidget/CVersionTipWidget.h"

#include <QtTest>

namespace {
// Only the size matters to the tests, so the picture is one flat colour.
QByteArray png(int w, int h)
{
    return kelto::test::pngBytes(w, h, Qt::red);
}

// Ten pixels a character, "W" forty: easy to reason about.
int fakeMeasure(const QString &text)
{
    // With this measure "aaa bbb" is 70 wide and "WWW" is 120.
    int width = 0;
    for (QChar c : text)
        width += c == QLatin1Char('W') ? 40 : 10;
    return width;
}
} // namespace

class TestTipWidgets : public QObject
{
    Q_OBJECT

private:
    kelto::test::WidgetTestEnv m_env;

private slots:
    void devicePictureFit_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QRect>("shown");
        const QRect area(10, 20, 400, 300);
        // The width limits the scale to 0.2, giving 400 by 200. The 100 pixels left over in height
        // are split evenly, so the top is 20 + 50 = 70.
        QTest::newRow("shrunk, aspect kept") << QSize(2000, 1000) << QRect(10, 70, 400, 200);
        QTest::newRow("small, not enlarged") << QSize(100, 80) << QRect(160, 130, 100, 80);
        // Here the height is the limit: scale 0.5 gives 150 by 300, and the left edge is 10 + 125
        // = 135.
        QTest::newRow("tall") << QSize(300, 600) << QRect(135, 20, 150, 300);
    }

    void devicePictureFit()
    {
        QFETCH(QSize, source);
        QFETCH(QRect, shown);
        CDeviceImageWidget widget(QSize(420, 340), QRect(10, 20, 400, 300), png(source.width(), source.height()));
        QCOMPARE(widget.shownRect(), shown);
    }

    // Empty data and undecodable data both clear the picture, and neither keeps a later valid one
    // from showing.
    void devicePictureClearsAndComesBack()
    {
        CDeviceImageWidget widget(QSize(420, 340), QRect(10, 20, 400, 300), png(100, 80));
        widget.setImage(QByteArray());
        QVERIFY(widget.shownPixmap().isNull());
        widget.setImage(QByteArray("not a picture"));
        QVERIFY(widget.shownPixmap().isNull());
        widget.setImage(png(100, 80));
        QCOMPARE(widget.shownPixmap().size(), QSize(100, 80));
    }

    void wrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << "short text" << 100 << QStringList{"short text"};
        // "aaa bbb" fills the 70 exactly, so a line may be as wide as the limit. The blank at the
        // break belongs to neither line.
        QTest::newRow("at blanks") << "aaa bbb ccc" << 70 << QStringList{"aaa bbb", "ccc"};
        QTest::newRow("blank right after the fit") << "aaaaa bbb" << 50 << QStringList{"aaaaa", "bbb"};
        QTest::newRow("hard break in a long word") << "aaaaaaaaaaaa" << 50 << QStringList{"aaaaa", "aaaaa", "aa"};
        QTest::newRow("paragraphs, empty line dropped") << "aa bb\n\ncc" << 100 << QStringList{"aa bb", "cc"};
        // Each character alone is wider than the width: one per line, and it ends.
        QTest::newRow("character wider than the width") << "WWW" << 30 << QStringList{"W", "W", "W"};
        // Breaking at the leading blank would leave an empty first line, so the text is cut after
        // five characters, or 50 pixels.
        QTest::newRow("blank at the start is no break") << " aaaaaaa" << 50 << QStringList{" aaaa", "aaa"};
    }

    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(CTipWidget::wrapText(text, width, fakeMeasure), lines);
    }

    void wrapKeepsSurrogatePairs()
    {
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Each half of the pair measures 10, so "aaaa" and the first half would fill the 50
        // exactly. A plain cut by width would split the pair right there.
        const QStringList lines = CTipWidget::wrapLine(QString("aaaa") + pair + "bb", 50, fakeMeasure);
        for (const QString &line : lines) {
            QVERIFY(!line.at(0).isLowSurrogate());
            QVERIFY(!line.at(line.size() - 1).isHighSurrogate());
        }
        QCOMPARE(lines.join(QString()), QString("aaaa") + pair + "bb");
    }

    void tipWidgetShowsItsBubble()
    {
        QWidget window;
        window.resize(800, 600);
        auto *tip = new CTipWidget(QRect(744, 662, 24, 24), QStringLiteral("first paragraph\nsecond"), 0, 0, 408,
                                   &window);
        // The move makes 400, 400 the icon's real place; the rectangle given to the constructor no
        // longer matters for the popup.
        tip->move(400, 400);
        window.show();
        QCOMPARE(tip->size(), QSize(24, 24));
        QCOMPARE(tip->lines(), (QStringList{"first paragraph", "second"}));
        CTipPopup *popup = tip->popup();
        // The popup is a child of the window, so the small tip does not clip it.
        QCOMPARE(popup->parentWidget(), &window);
        QVERIFY(!popup->isVisible());
        QWidget *icon = tip->findChild<QWidget *>();
        QEvent enter(QEvent::HoverEnter);
        // sendEvent delivers at once, so the popup can be checked without waiting.
        QCoreApplication::sendEvent(icon, &enter);
        QVERIFY(popup->isVisible());
        // Right above the icon, centred on it.
        QCOMPARE(popup->geometry().bottom() + 1, 400);
        // Half of the extra width lies on each side: a popup 124 wide would start at 350.
        QCOMPARE(popup->x(), 400 - (popup->width() - 24) / 2);
        QEvent leave(QEvent::HoverLeave);
        QCoreApplication::sendEvent(icon, &leave);
        QVERIFY(!popup->isVisible());
    }

    // A run of two or more blanks or tabs separates the columns; a single blank is part of the
    // text. Blanks at the ends are removed, and parts after the second are ignored.
    void versionNoteSplit_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("three blanks") << "Wheel base   V1.2.0" << "Wheel base" << "V1.2.0";
        QTest::newRow("single blanks") << " Wheel base V1.2.0 " << "Wheel base V1.2.0" << "";
        QTest::newRow("tab and blank") << "Pedals\t V2" << "Pedals" << "V2";
        QTest::newRow("more parts dropped") << "a  b  c" << "a" << "b";
    }

    void versionNoteSplit()
    {
        QFETCH(QString, note);
        QFETCH(QString, left);
        QFETCH(QString, right);
        const CVersionTipPopup::Row row = CVersionTipPopup::splitNote(note);
        QCOMPARE(row.left, left);
        QCOMPARE(row.right, right);
    }

    void versionTipPopupSize()
    {
        QWidget window;
        auto *tip = new CVersionTipWidget(&window);
        tip->setTip(true, QRect(100, 50, 20, 20), {"a  1", "b  2", "c"}, 0);
        // Three rows of 21, two gaps of 16 and 32 more make a height of 127.
        QCOMPARE(tip->popup()->size(), QSize(260, 3 * 21 + 2 * 16 + 32));
        // The popup is centred under the rectangle and then shifted, which gives 68 and 123.
        QCOMPARE(tip->popup()->pos(), QPoint(100 - (260 - 20) / 2 + 88, 50 + 20 + 53));
        tip->setTip(true, QRect(100, 50, 20, 20), {}, 0);
        QCOMPARE(tip->popup()->height(), 16);
    }
};

// As the class is declared in this .cpp, its moc output has to be included here.
QTEST_MAIN(TestTipWidgets)
#include "tst_tipwidgets.moc"
