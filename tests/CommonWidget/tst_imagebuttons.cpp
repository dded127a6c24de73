// The four image buttons: which image each pointer sequence leaves on show
// and when signalClicked fires (press or release, inside or anywhere).

#include "tests/CommonWidget/ButtonTestKit.h"

#include "CommonWidget/CAddImageButton.h"
#include "CommonWidget/CCheckUpdateButton.h"
#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/CErrorRetryButton.h"

using namespace buttontest;

// The table-driven test covers the four classes with the same code; the slots after it cover what
// a table row cannot show, namely events sent to a child and real painting.
class TestImageButtons : public ButtonTestCase
{
    Q_OBJECT

private slots:
    void sizes()
    {
        // Each temporary button lives until the end of its statement, which is long enough to read
        // the size set by its constructor.
        QCOMPARE(CAddImageButton().size(), QSize(60, 60));
        QCOMPARE(CCheckUpdateButton().size(), QSize(20, 20));
        QCOMPARE(CCloseButton().size(), QSize(24, 24));
        QCOMPARE(CErrorRetryButton().size(), QSize(77, 32));
    }

    void looksAndEmissions_data()
    {
        // The column holds a function, not a widget, so each row builds its own button when it
        // runs and no state passes from one row to the next.
        QTest::addColumn<Factory>("make");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("clicks");
        // The lambdas return an owning raw pointer; looksAndEmissions() puts it into a unique_ptr
        // at once.
        const Factory add = [] { return new CAddImageButton; };
        const Factory check = [] { return new CCheckUpdateButton; };
        const Factory close = [] { return new CCloseButton; };
        const Factory retry = [] { return new CErrorRetryButton; };
        using S = Step;

        QTest::newRow("add: rest") << add << Steps{} << QString("addImageButton_default_4x.png") << 0;
        QTest::newRow("add: hover") << add << Steps{S::HoverEnter} << QString("addImageButton_hover_4x.png") << 0;
        // The press changes the image only. The click is counted at the release, as the next row
        // shows.
        QTest::newRow("add: press") << add << Steps{S::HoverEnter, S::Press} << QString("addImageButton_clicked_4x.png") << 0;
        // The default image shows after a click although the pointer stays.
        QTest::newRow("add: click") << add << Steps{S::HoverEnter, S::Press, S::Release}
                                    << QString("addImageButton_default_4x.png") << 1;
        // The release counts wherever it happens, so this row expects one click although the
        // pointer is outside.
        QTest::newRow("add: release outside") << add << Steps{S::Press, S::ReleaseOutside}
                                              << QString("addImageButton_default_4x.png") << 1;
        QTest::newRow("add: hover leave") << add << Steps{S::HoverEnter, S::HoverLeave}
                                          << QString("addImageButton_default_4x.png") << 0;
        QTest::newRow("check: hover") << check << Steps{S::HoverEnter} << QString("CCheckUpdateButton_hover_4x.png") << 0;
        QTest::newRow("check: press") << check << Steps{S::Press} << QString("CCheckUpdateButton_clicked_4x.png") << 0;
        QTest::newRow("check: release outside") << check << Steps{S::Press, S::ReleaseOutside}
                                                << QString("CCheckUpdateButton_default_4x.png") << 1;
        // A release with no press before it still counts as a click here, whereas the same
        // sequence on the close button gives none.
        QTest::newRow("check: release alone") << check << Steps{S::Release} << QString("CCheckUpdateButton_default_4x.png") << 1;
        // The close cross fires on the press; the release adds nothing.
        QTest::newRow("close: press") << close << Steps{S::Press} << QString("popupWindow_closeBtn_4x.png") << 1;
        // The close button shows the same image in all its rows, so the click count is what tells
        // them apart.
        QTest::newRow("close: click") << close << Steps{S::HoverEnter, S::Press, S::Release}
                                      << QString("popupWindow_closeBtn_4x.png") << 1;
        QTest::newRow("close: release alone") << close << Steps{S::Release} << QString("popupWindow_closeBtn_4x.png") << 0;
        QTest::newRow("retry: rest") << retry << Steps{} << QString("error_retry_default_4x.png") << 0;
        // A press shows the hover image even without a HoverEnter; no row expects a separate
        // pressed image for this button.
        QTest::newRow("retry: press") << retry << Steps{S::Press} << QString("error_retry_hover_4x.png") << 0;
        // It keeps the hover look after a click until the pointer leaves.
        QTest::newRow("retry: click") << retry << Steps{S::HoverEnter, S::Press, S::Release}
                                      << QString("error_retry_hover_4x.png") << 1;
        QTest::newRow("retry: click, leave") << retry << Steps{S::HoverEnter, S::Press, S::Release, S::HoverLeave}
                                             << QString("error_retry_default_4x.png") << 1;
        // The hover image stays although the release was outside, because a HoverLeave is what
        // brings the default back.
        QTest::newRow("retry: release outside") << retry << Steps{S::Press, S::ReleaseOutside}
                                                << QString("error_retry_hover_4x.png") << 1;
    }

    void looksAndEmissions()
    {
        QFETCH(Factory, make);
        QFETCH(Steps, steps);
        QFETCH(QString, image);
        QFETCH(int, clicks);
        std::unique_ptr<QWidget> w(make());
        // The spy is declared after the widget, so it is destroyed before it.
        const auto spy = clickSpy(w.get());
        apply(w.get(), steps);
        // The sheets are read after the last step, so only the final look is checked; on failure
        // the message prints what was found.
        QVERIFY2(sheets(w.get()).contains(image), qPrintable(sheets(w.get())));
        QCOMPARE(spy->count(), clicks);
    }

    // The image label covers the whole button; a click on it travels on to
    // the button's filter.
    void clickOnTheChildLabelCounts()
    {
        CAddImageButton b;
        const auto spy = clickSpy(&b);
        QLabel *label = b.findChild<QLabel *>();
        QVERIFY(label);
        // The events go to the label itself, as a real pointer would send them, not straight to
        // the button.
        QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
        // The pressed look must be checked before the release, which puts the default image back.
        QVERIFY(sheets(&b).contains("addImageButton_clicked_4x.png"));
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().center());
        // Exactly one click is expected, so an event seen by both the label and the button must
        // not be counted twice.
        QCOMPARE(spy->count(), 1);
        QVERIFY(sheets(&b).contains("addImageButton_default_4x.png"));
    }

    // The retry button shows its image through its own class-name sheet,
    // which only the style-sheet paint rule draws.
    void ownSheetIsPainted()
    {
        CErrorRetryButton retry;
        QVERIFY(retry.styleSheet().startsWith("CErrorRetryButton{image: url("));
        const QImage image = render(&retry);
        // Counts the pixels that got any paint at all. The sheet text checked above would be just
        // as correct if nothing were drawn.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        // Both sides count image pixels, so the limit holds at any device-pixel ratio. A 77 x 32
        // image has 2464 pixels, so more than 1232 of them must be painted.
        QVERIFY2(opaque > image.width() * image.height() / 2, qPrintable(QString("painted %1 of %2, %3x%4").arg(opaque).arg(image.width() * image.height()).arg(image.width()).arg(image.height())));
    }
};

QTEST_MAIN(TestImageButtons)
#include "tst_imagebuttons.moc"
