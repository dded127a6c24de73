/*
 * The scroll bars and scroll areas are driven by value changes, mouse and wheel events, and their
 * highlight, value and signals are checked. Two timers matter: one drops the handle's highlight,
 * the other ends the time in which a game area's bar is silent. The tests call the slots of both
 * timers directly instead of waiting, so the results do not depend on timing. State carries over
 * within a test, so the order of its steps matters.
 */
#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/CGameScrollArea.h"
#include "CommonWidget/CScrollArea.h"
#include "CommonWidget/CScrollBar.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

class TestScrollBars : public QObject
{
    Q_OBJECT

private slots:
    void widthRuleFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("10") << 10;
        QTest::newRow("4") << 4;
    }

    void widthRuleFollowsTheWidth()
    {
        QFETCH(int, width);
        CCustomScrollBar bar(width, 4, 0);
        QVERIFY(bar.styleSheet().contains(QStringLiteral("CCustomScrollBar:vertical{width: %1px;").arg(width)));
        QCOMPARE(bar.orientation(), Qt::Vertical);
        QVERIFY(bar.hasMouseTracking());
    }

    // Scrolling the list lights the handle; the hover timer drops it unless
    // the handle is held down.
    void scrollingLightsTheHandle()
    {
        QScrollArea area;
        auto *bar = new CCustomScrollBar(10, 4, 0, &area);
        // The area takes ownership of the bar, so it is not deleted here. The 2000 px of content
        // in an area 200 px high give the bar a range to move in.
        area.setVerticalScrollBar(bar);
        auto *content = new QWidget;
        content->setFixedSize(100, 2000);
        area.setWidget(content);
        area.resize(120, 200);
        area.show();
        QVERIFY(!bar->isHovered());

        // The bar follows its area.
        area.ensureVisible(0, 1500);
        QVERIFY(bar->value() > 0);
        QVERIFY(bar->isHovered());
        QVERIFY(bar->isHoverTimerActive());
        bar->slotHideHover(); // the timer's timeout
        QVERIFY(!bar->isHovered());

        // A change of value made in code lights the handle just as scrolling does.
        bar->setValue(bar->value() - 10);
        QVERIFY(bar->isHovered());
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, bar->height() / 2));
        QVERIFY(bar->isPressed());
        // While the button is down the timeout must leave the highlight on. Release alone does not
        // clear it; the next timeout does.
        bar->slotHideHover();
        QVERIFY(bar->isHovered());
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, bar->height() / 2));
        QVERIFY(!bar->isPressed());
        bar->slotHideHover();
        QVERIFY(!bar->isHovered());
    }

    void enterLightsAndMoveOffTheHandleClears()
    {
        CCustomScrollBar bar(10, 4, 1);
        bar.setRange(0, 100);
        bar.setPageStep(10);
        bar.resize(10, 300);
        bar.show();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&bar, &enter);
        QVERIFY(bar.isHovered());
        // The handle sits at the top at value 0; the bottom is off it.
        QTest::mouseMove(&bar, QPoint(5, 290));
        QVERIFY(!bar.isHovered());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&bar, &leave);
        QVERIFY(!bar.isHovered());
    }

    // The bar moves by half the wheel's delta, against its sign: 120 takes 500 to 440. The half is
    // cut to a whole number, so 15 moves it by 7, to 493.
    void gameAreaWheelMovesSideways_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("notch forward") << 120 << 440;
        QTest::newRow("notch back") << -120 << 560;
        QTest::newRow("odd delta") << 15 << 493;
    }

    void gameAreaWheelMovesSideways()
    {
        QFETCH(int, delta);
        QFETCH(int, expected);
        CGameScrollArea area;
        auto *bar = qobject_cast<CScrollBar *>(area.horizontalScrollBar());
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QStringLiteral("cScrollBar_gameWidget_slider"));
        QCOMPARE(bar->size(), QSize(1146, 8));
        bar->setRange(0, 1000);
        bar->setValue(500);
        // Setting the value above opened a window in which the bar's signals are blocked; ending
        // it lets the wheel event start from a fresh state.
        area.slotOnTimeout();
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Sent to the viewport, because that is where a scroll area receives its wheel events.
        QCoreApplication::sendEvent(area.viewport(), &event);
        QCOMPARE(bar->value(), expected);
    }

    // Only the first change in a 10 ms window reaches the content.
    void gameAreaPassesOneChangePerWindow()
    {
        CGameScrollArea area;
        QScrollBar *bar = area.horizontalScrollBar();
        bar->setRange(0, 1000);
        QSignalSpy changes(bar, &QScrollBar::valueChanged);
        bar->setValue(100);
        bar->setValue(200);
        // 100 was announced and 200 was not, though the bar did take the value. The timeout only
        // lifts the block and does not announce 200 afterwards, so the count reaches 2 with 300.
        QCOMPARE(changes.count(), 1);
        QVERIFY(bar->signalsBlocked());
        QCOMPARE(bar->value(), 200);
        area.slotOnTimeout();
        QVERIFY(!bar->signalsBlocked());
        bar->setValue(300);
        QCOMPARE(changes.count(), 2);
    }

    void scrollAreaMargins()
    {
        CScrollArea area;
        area.setViewportMargins(1, 2, 3, 4);
        area.resize(200, 200);
        area.show();
        // The viewport starts after the frame plus the left margin of 1 and the top margin of 2.
        QCOMPARE(area.viewport()->geometry().topLeft(), QPoint(area.frameWidth() + 1, area.frameWidth() + 2));
    }
};

QTEST_MAIN(TestScrollBars)
#include "tst_scrollbars.moc"
