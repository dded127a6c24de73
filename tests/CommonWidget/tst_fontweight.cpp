// A CSS weight painted in code must come out as the same QFont weight that
// Qt's style sheets give a label with that weight, or a text measured or
// elided in code is cut for a font the label does not use.
#include "CommonWidget/WidgetLook.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QtTest>

namespace look = kelto::widgets::look;

class TestFontWeight : public QObject
{
    Q_OBJECT

private slots:
    void matchesStyleSheets_data()
    {
        QTest::addColumn<int>("cssWeight");
        QTest::addColumn<int>("qtWeight");
        QTest::newRow("regular") << 400 << 50;
        QTest::newRow("medium 440") << 440 << 55;
        QTest::newRow("medium 500") << 500 << 63;
        QTest::newRow("bold") << 700 << 88;
        QTest::newRow("black, capped") << 900 << 99;
        QTest::newRow("thin") << 100 << 13;
    }
    void matchesStyleSheets()
    {
        QFETCH(int, cssWeight);
        QFETCH(int, qtWeight);
        QCOMPARE(look::qtFontWeight(cssWeight), qtWeight);

        QLabel label;
        label.setStyleSheet(look::labelTextSheet(16, QStringLiteral("#FFFFFF"), cssWeight));
        label.ensurePolished();
        QCOMPARE(label.font().weight(), qtWeight);
        const QFont painted = look::font(16, cssWeight);
        QCOMPARE(painted.weight(), label.font().weight());
        QCOMPARE(painted.pixelSize(), label.font().pixelSize());
    }
};

QTEST_MAIN(TestFontWeight)
#include "tst_fontweight.moc"
