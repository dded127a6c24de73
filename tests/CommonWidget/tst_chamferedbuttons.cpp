// The chamfered painted buttons: the fill each pointer sequence leaves (read
// from the rendered pixels), when signalClicked fires, the cut corners, and
// the widths that follow the text.

#include "tests/CommonWidget/ButtonTestKit.h"

#include "CommonWidget/CCommonButtonWidgetA.h"
#include "CommonWidget/CCommonButtonWidgetB.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CRefreshButton.h"
#include "CommonWidget/CRetryButton.h"
#include "CommonWidget/CScanConfigButton.h"
#include "CommonWidget/CSubmitButton.h"
#include "CommonWidget/CSupportDeviceButton.h"
#include "CommonWidget/CUpdateButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

using namespace buttontest;

namespace {

// Opaque fills that the tables below compare with. A translucent accent is written out where it is
// needed, as in QColor(255, 85, 0, 76), whose red, green and blue are those of kAccent.
const QColor kAccent("#FF5500");
const QColor kHover("#FF8009");
const QColor kPressed("#DD4605");

// A point on the fill clear of icon and text: near the left edge, half way down.
QPoint fillProbe(QWidget *w)
{
    // Half the height keeps the probe well below the cut top left corner. A button 36 high is read
    // at (3, 18) and one 40 high at (3, 20), the same points that later tests write as plain
    // numbers.
    return QPoint(3, w->height() / 2);
}

// Starts from 0, so an image with nothing drawn on it gives 0. That lets a test tell "drew
// nothing" (0) from "reached full opacity" (255).
int maxAlpha(const QImage &image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, qAlpha(image.pixel(x, y)));
    return best;
}

// Horizontal extent, in logical pixels, of everything drawn.
int inkWidth(const QImage &image)
{
    // The bounds start inverted, so an image with no pixel above the threshold still has right <
    // left and yields 0. Alpha 40 and below is skipped, so that faint antialiased fringes do not
    // widen the result.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Both end columns count, hence the + 1. The image is scanned in device pixels, so columns 10
    // to 49 at a ratio of 2 give 40 / 2 = 20 logical pixels.
    return right < left ? 0 : qRound((right - left + 1) / image.devicePixelRatio());
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name plus
// _data, running it once per row. The slots build their own widgets, so no button state passes
// from one test to the next.
class TestChamferedButtons : public ButtonTestCase
{
    Q_OBJECT

private slots:
    // Each row gives a button, the pointer steps, and the fill and signal count expected after the
    // last step. States in between are not looked at, so a state on the way needs a row of its own
    // that stops there.
    void fillsAndEmissions_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("clicks");
        using S = Step;
        // The factories are declared as Factory rather than auto because a bare lambda has a type
        // of its own, which would not match the "make" column. The first COkCancelButton argument
        // picks the look: 0 rests on the accent fill, 1 on translucent white.
        const Factory confirm = [] { return new COkCancelButton(0, QSize(80, 36)); };
        const Factory cancel = [] { return new COkCancelButton(1, QSize(105, 36)); };
        const Factory submit = [] { return new CSubmitButton; };
        const Factory secondary = [] { return new CUpdateButton(0, "Remind me later"); };
        const Factory primary = [] { return new CUpdateButton(1, "Update now"); };
        const Factory refresh = [] { return new CRefreshButton; };
        const Factory retry = [] { return new CRetryButton; };
        const Factory scan = [] { return new CScanConfigButton; };
        const Factory support = [] { return new CSupportDeviceButton; };
        const Factory a = [] { return new CCommonButtonWidgetA(QSize(96, 28), "Sign in"); };

        QTest::newRow("confirm rest") << confirm << Steps{} << kAccent << 0;
        QTest::newRow("confirm hover") << confirm << Steps{S::HoverEnter} << kHover << 0;
        QTest::newRow("confirm press") << confirm << Steps{S::HoverEnter, S::Press} << kPressed << 0;
        // Released (even outside) it emits and keeps the pressed fill until the hover leaves.
        QTest::newRow("confirm release outside") << confirm << Steps{S::HoverEnter, S::Press, S::ReleaseOutside}
                                                 << kPressed << 1;
        QTest::newRow("confirm click, leave") << confirm << Steps{S::HoverEnter, S::Press, S::Release, S::HoverLeave}
                                              << kAccent << 1;
        QTest::newRow("cancel rest") << cancel << Steps{} << white(25) << 0;
        QTest::newRow("cancel hover") << cancel << Steps{S::HoverEnter} << white(76) << 0;
        // No HoverEnter comes first: a press alone is enough to reach the accent fill.
        QTest::newRow("cancel press") << cancel << Steps{S::Press} << kAccent << 0;
        QTest::newRow("submit hover") << submit << Steps{S::HoverEnter} << kHover << 0;
        // There is no HoverLeave step, so the pressed fill is still there after the release.
        QTest::newRow("submit click") << submit << Steps{S::HoverEnter, S::Press, S::Release} << kPressed << 1;
        QTest::newRow("update type 0 rest") << secondary << Steps{} << white(25) << 0;
        QTest::newRow("update type 0 press") << secondary << Steps{S::Press} << kAccent << 0;
        // After the release it shows the hover look.
        QTest::newRow("update type 0 click") << secondary << Steps{S::Press, S::Release} << white(76) << 1;
        QTest::newRow("update type 1 rest") << primary << Steps{} << kAccent << 0;
        // A release outside counts as a click here too, and leaves the hover fill although no
        // HoverEnter was sent.
        QTest::newRow("update type 1 click") << primary << Steps{S::Press, S::ReleaseOutside} << kHover << 1;
        QTest::newRow("refresh rest") << refresh << Steps{} << white(51) << 0;
        QTest::newRow("refresh press") << refresh << Steps{S::HoverEnter, S::Press} << kAccent << 0;
        // Unlike submit, refresh drops to its rest fill on the release itself, even though the
        // hover has not left.
        QTest::newRow("refresh click") << refresh << Steps{S::HoverEnter, S::Press, S::Release} << white(51) << 1;
        QTest::newRow("retry rest") << retry << Steps{} << white(25) << 0;
        QTest::newRow("retry hover") << retry << Steps{S::HoverEnter} << white(76) << 0;
        QTest::newRow("retry click") << retry << Steps{S::Press, S::Release} << white(25) << 1;
        // These fire on the press; the release changes nothing.
        QTest::newRow("scan rest") << scan << Steps{} << white(38) << 0;
        QTest::newRow("scan press") << scan << Steps{S::HoverEnter, S::Press} << kAccent << 1;
        QTest::newRow("scan press, release outside") << scan << Steps{S::Press, S::ReleaseOutside} << kAccent << 1;
        QTest::newRow("A rest") << a << Steps{} << white(25) << 0;
        // The pressed fill of A is the accent colour at alpha 76, not the opaque accent of the
        // scan button.
        QTest::newRow("A press") << a << Steps{S::Press} << QColor(255, 85, 0, 76) << 1;
        QTest::newRow("A press, release, leave") << a << Steps{S::Press, S::Release, S::HoverLeave} << white(25) << 1;
        // Pressed stays pressed, whatever the pointer does, until resetState.
        QTest::newRow("support rest") << support << Steps{} << white(25) << 0;
        QTest::newRow("support hover") << support << Steps{S::HoverEnter} << white(76) << 0;
        QTest::newRow("support pressed, leave") << support << Steps{S::Press, S::Release, S::HoverLeave}
                                                << kAccent << 1;
        // The lasting pressed look does not block the signal: the second press emits again, so two
        // presses count 2.
        QTest::newRow("support twice") << support << Steps{S::Press, S::Release, S::HoverEnter, S::Press}
                                       << kAccent << 2;
    }

    void fillsAndEmissions()
    {
        // QFETCH finds a column by name and type, so these four must agree with the addColumn
        // calls above.
        QFETCH(Factory, make);
        QFETCH(Steps, steps);
        QFETCH(QColor, fill);
        QFETCH(int, clicks);
        std::unique_ptr<QWidget> w(make());
        // The spy has to be in place before the steps run, since it counts only what is emitted
        // after it is attached. Rendering comes after the steps, to read the state they leave.
        const auto spy = clickSpy(w.get());
        apply(w.get(), steps);
        const QImage image = render(w.get());
        const QPoint probe = fillProbe(w.get());
        const QColor got = pixel(image, probe.x(), probe.y());
        QVERIFY2(near(got, fill), qPrintable(describe(got) + " expected " + describe(fill)));
        QCOMPARE(spy->count(), clicks);

        // The two cut corners stay transparent; the other two are filled.
        QCOMPARE(pixel(image, 0, 0).alpha(), 0);
        QCOMPARE(pixel(image, w->width() - 1, w->height() - 1).alpha(), 0);
        // These probes stand one pixel in from the edges because CUpdateButton leaves its last
        // column and last row empty, as shapesKeepTheirClass checks. A probe right on the edge
        // would find no fill there.
        QVERIFY(pixel(image, w->width() - 2, 1).alpha() > 0);
        QVERIFY(pixel(image, 1, w->height() - 2).alpha() > 0);
    }

    // Each class keeps its own shape over the shared paint: the length of the
    // cut corner (the first fully filled row of the left column), and whether
    // the right and bottom edges stand one pixel in (QRect's right()/bottom()).
    void shapesKeepTheirClass_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<int>("chamfer");
        QTest::addColumn<bool>("inner");
        // Type 1 rests on a translucent fill, which is why the check below measures coverage
        // against the button's own fill alpha and not against 255.
        QTest::newRow("COkCancelButton") << Factory([] { return new COkCancelButton(1, QSize(80, 36)); }) << 7 << false;
        QTest::newRow("CUpdateButton") << Factory([] { return new CUpdateButton(0, "Later"); }) << 7 << true;
        QTest::newRow("CSubmitButton") << Factory([] { return new CSubmitButton; }) << 7 << false;
        QTest::newRow("CRefreshButton") << Factory([] { return new CRefreshButton; }) << 7 << false;
        QTest::newRow("CSupportDeviceButton") << Factory([] { return new CSupportDeviceButton; }) << 7 << false;
        QTest::newRow("CRetryButton") << Factory([] { return new CRetryButton; }) << 7 << false;
        QTest::newRow("CScanConfigButton") << Factory([] { return new CScanConfigButton; }) << 7 << false;
        QTest::newRow("CCommonButtonWidgetA")
            << Factory([] { return new CCommonButtonWidgetA(QSize(96, 28), "Sign in"); }) << 6 << false;
    }

    void shapesKeepTheirClass()
    {
        QFETCH(Factory, make);
        QFETCH(int, chamfer);
        QFETCH(bool, inner);
        std::unique_ptr<QWidget> w(make());
        const QImage image = render(w.get());
        const QPoint probe = fillProbe(w.get());
        const int full = pixel(image, probe.x(), probe.y()).alpha();
        // Without this guard a button that painted nothing would pass the 90 percent test at row
        // 0, since 0 >= 0, and the failure would look like a wrong corner length.
        QVERIFY(full > 0);
        // Looks down column 0 for the first row with at least nine tenths of the fill's alpha.
        // With a fill alpha of 25 the limit is 225 / 10, so 23 passes and 22 does not. If no row
        // qualifies, -1 remains and the comparison fails.
        int firstFull = -1;
        for (int y = 0; y < w->height() && firstFull < 0; ++y)
            if (pixel(image, 0, y).alpha() * 10 >= full * 9)
                firstFull = y;
        QCOMPARE(firstFull, chamfer);
        // Compared with inner for equality, so both directions are checked: the last row must be
        // empty for CUpdateButton and painted for the others. x = 3 is far from the cut corner at
        // the bottom right, which would read as empty for every class.
        QCOMPARE(pixel(image, 3, w->height() - 1).alpha() == 0, inner);
        QCOMPARE(pixel(image, w->width() - 1, w->height() / 2).alpha() == 0, inner);
    }

    void supportDeviceReset()
    {
        CSupportDeviceButton b;
        const auto spy = clickSpy(&b);
        // The pointer leaves after the press, yet the button stays pressed and keeps the hover
        // icon. Only the resetState call below brings back the default icon, text colour and fill.
        apply(&b, {Step::Press, Step::HoverLeave});
        QVERIFY(sheets(&b).contains("CSupportDeviceButton_icon_hover_4x.png"));
        b.resetState();
        QVERIFY(sheets(&b).contains("CSupportDeviceButton_icon_default_4x.png"));
        QVERIFY(sheets(&b).contains("rgba(255, 255, 255, 0.6)"));
        QVERIFY(near(pixel(render(&b), 3, 20), white(25)));
        // The one signal is from the press; resetState emits nothing.
        QCOMPARE(spy->count(), 1);
    }

    void submittingIgnoresEverything()
    {
        CSubmitButton b;
        QCOMPARE(b.size(), QSize(120, 36));
        // Kept as a reference: the submitting look must differ from it before the pointer steps
        // are worth checking.
        const QImage rest = render(&b);
        b.setDisabledState();
        const auto spy = clickSpy(&b);
        const QImage submitting = render(&b);
        QVERIFY(submitting != rest); // the submitting text and fill
        QVERIFY(near(pixel(submitting, 3, 18), QColor(255, 85, 0, 102)));
        apply(&b, {Step::HoverEnter, Step::Press, Step::Release, Step::HoverLeave});
        QCOMPARE(spy->count(), 0);
        // Comparing whole images shows that the pointer steps changed neither the fill nor the
        // text. A single probe would miss a change of text colour.
        QCOMPARE(render(&b), submitting);
    }

    void cancelTextIsDimmedAtRest()
    {
        // Alpha 153 over alpha 25 adds up to 153 + 25 * (1 - 153 / 255) = 163, which is under the
        // limit of 200. On hover the text turns opaque, so the maximum jumps to 255.
        COkCancelButton b(1, QSize(105, 36));
        // White 153 text over white 25 fill: nothing reaches full opacity.
        QVERIFY(maxAlpha(render(&b)) < 200);
        apply(&b, Step::HoverEnter);
        QCOMPARE(maxAlpha(render(&b)), 255);
    }

    void okCancelOtherTypeDrawsNothing()
    {
        // Type 2 is neither of the two looks used above. Hover and press are sent as well, to show
        // that no state of it paints a pixel.
        COkCancelButton b(2, QSize(80, 36));
        apply(&b, {Step::HoverEnter, Step::Press});
        QCOMPARE(maxAlpha(render(&b)), 0);
    }

    void commonButtonBHasNoShapeAndTwoFontSizes()
    {
        const QString text = "Ab";
        // Widths 48 and 49 lie on either side of the switch in font size: up to 48 the text is
        // drawn at 12 pixels, at 49 it is drawn at 14.
        CCommonButtonWidgetB narrow(QSize(48, 24), text);
        CCommonButtonWidgetB wide(QSize(49, 24), text);
        for (CCommonButtonWidgetB *b : {&narrow, &wide})
            QCOMPARE(pixel(render(b), 2, 12).alpha(), 0);
        const int w12 = QFontMetrics(kelto::widgets::look::font(12)).boundingRect(text).width();
        const int w14 = QFontMetrics(kelto::widgets::look::font(14)).boundingRect(text).width();
        // If both sizes measured the same, the nearest-width checks below could not tell them
        // apart.
        QVERIFY(w14 > w12);
        const int narrowInk = inkWidth(render(&narrow));
        const int wideInk = inkWidth(render(&wide));
        // The ink is matched to the nearer of the two widths, not to an exact one, because
        // antialiasing and the alpha threshold can shift it slightly. With widths of 14 and 17,
        // for example, an ink width of 15 counts as the 12 pixel font.
        QVERIFY2(qAbs(narrowInk - w12) < qAbs(narrowInk - w14), qPrintable(QString::number(narrowInk)));
        QVERIFY2(qAbs(wideInk - w14) < qAbs(wideInk - w12), qPrintable(QString::number(wideInk)));
    }

    // B has no fill, so its state shows only in the text colour (read at the
    // most covered text pixel); it fires on the press.
    void commonButtonBTextAndEmission_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<int>("clicks");
        using S = Step;
        QTest::newRow("rest") << Steps{} << white(102) << 0;
        QTest::newRow("hover") << Steps{S::HoverEnter} << white(255) << 0;
        QTest::newRow("press") << Steps{S::HoverEnter, S::Press} << kAccent << 1;
        QTest::newRow("press, release outside") << Steps{S::Press, S::ReleaseOutside} << kAccent << 1;
        QTest::newRow("press, release, leave") << Steps{S::Press, S::Release, S::HoverLeave} << white(102) << 1;
    }

    void commonButtonBTextAndEmission()
    {
        QFETCH(Steps, steps);
        QFETCH(QColor, text);
        QFETCH(int, clicks);
        CCommonButtonWidgetB b(QSize(96, 24), "Log out");
        const auto spy = clickSpy(&b);
        apply(&b, steps);
        const QImage image = render(&b);
        // Starts fully transparent, and the strict comparison keeps the first pixel with the
        // highest alpha. Glyph edges are only partly covered and would show a diluted alpha, so
        // the most covered pixel is the best reading of the text colour.
        QColor strongest(0, 0, 0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > strongest.alpha())
                    strongest = image.pixelColor(x, y);
        // The tolerance is given as 12 here because even the most covered pixel of thin glyphs may
        // fall a little short of the full colour.
        QVERIFY2(near(strongest, text, 12), qPrintable(describe(strongest) + " expected " + describe(text)));
        QCOMPARE(spy->count(), clicks);
    }

    void widthsFollowTheText()
    {
        using kelto::widgets::look::font;
        // Expected widths are worked out from the same font and the translated text instead of
        // being fixed numbers, so they hold for whatever font the machine supplies.
        auto bounding = [](const QString &text, int px) { return QFontMetrics(font(px)).boundingRect(text).width(); };
        // Hides QObject::tr within this slot, so the keys go through the application's own
        // translation table.
        auto tr = [](const QString &key) { return GlobalI18n::instance()->tr(key); };

        // The refresh label holds the text's advance where that is wider than its ink.
        CRefreshButton refresh;
        const QString refreshText = tr(KeltoLumra_RefreshBtn_Btn_Refresh);
        const int refreshRoom =
            std::max(bounding(refreshText, 16), QFontMetrics(font(16)).horizontalAdvance(refreshText));
        // Everything except the text takes a constant 84 pixels: a text 60 wide gives a button of
        // 144 by 40. The other classes follow the same pattern with their own constants.
        QCOMPARE(refresh.size(), QSize(refreshRoom + 84, 40));
        CRetryButton retry;
        QCOMPARE(retry.size(), QSize(bounding(tr(KeltoLumra_RetryBtn_Btn_Retry), 14) + 76, 36));
        CScanConfigButton scan;
        QCOMPARE(scan.size(), QSize(bounding(tr(KeltoLumra_ScanConfigBtn_Btn_ScanConfig), 14) + 52, 32));

        CSupportDeviceButton support;
        QLabel measure(tr(KeltoLumra_CSupportDeviceButton_Text));
        // This width comes from the size hint of a QLabel, not from font metrics. The sheet must
        // be set before adjustSize, or the label would be measured in its default font.
        measure.setStyleSheet(kelto::widgets::look::labelTextSheet(16, "rgba(255, 255, 255, 0.6)"));
        measure.adjustSize();
        QCOMPARE(support.size(), QSize(measure.width() + 53, 40));

        // Retry measures itself again after a show.
        retry.show();
        QTRY_COMPARE_WITH_TIMEOUT(retry.width(), bounding(tr(KeltoLumra_RetryBtn_Btn_Retry), 14) + 76, 2000);
    }

    void updateButtonMarginsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("margin");
        QTest::newRow("Simplified Chinese") << 0 << 28;
        QTest::newRow("English") << 1 << 18;
    }

    void updateButtonMarginsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(int, margin);
        // Set before the button is built, so that its first measurement already uses the margin of
        // this language.
        useLanguage(language);
        const QString text = "Update now";
        CUpdateButton b(1, text);
        const int t = QFontMetrics(kelto::widgets::look::font(16)).boundingRect(text).width();
        // The text is the same in both rows, so only the margin differs. A text 80 wide gives 80 +
        // 56 + 4 = 140 for language 0 and 80 + 36 + 4 = 120 for language 1.
        QCOMPARE(b.size(), QSize(t + 2 * margin + 4, 36));
        useLanguage(0);
    }

    // Sheets of the owner paint under the shape (the style-sheet paint rule).
    void ownStyleSheetIsPaintedFirst()
    {
        // Type 2 paints no shape of its own, so the green read at the centre can only come from
        // the style sheet.
        COkCancelButton b(2, QSize(80, 36));
        b.setStyleSheet("COkCancelButton{background: #00FF00;}");
        QVERIFY(near(pixel(render(&b), 40, 18), QColor(0, 255, 0)));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// here at the end.
QTEST_MAIN(TestChamferedButtons)
#include "tst_chamferedbuttons.moc"
