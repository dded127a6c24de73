// The state buttons: the states their owners set and read, the looks of
// each pointer sequence, and what each click reports.

#include "tests/CommonWidget/ButtonTestKit.h"

#include "CommonWidget/CDownloadButton.h"
#include "CommonWidget/CDownloadCheckButton.h"
#include "CommonWidget/CNameEditButton.h"
#include "CommonWidget/CPasswordEyeButton.h"
#include "CommonWidget/CProblemOptionButton.h"
#include "CommonWidget/CSoftwareUpdateButton.h"
#include "CommonWidget/CStartConnectButton.h"
#include "CommonWidget/CSystemOptionButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

using namespace buttontest;

namespace {

// Hands back the first child label that has text, so labels that only carry a picture are skipped.
// Null means that no label has text yet, which startConnectReport relies on; the other tests use
// the result at once and therefore need a button that already shows its text. The label still
// belongs to the button.
QLabel *textLabel(QWidget *w)
{
    for (QLabel *label : w->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            return label;
    return nullptr;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data has added.
// Each run builds its own button, so no checked, hovered or enabled state passes from one row to
// the next.
class TestStateButtons : public ButtonTestCase
{
    Q_OBJECT

private slots:
    // The state number does three jobs in downloadStates: it picks the setter, it is the value
    // getState must return, and it is the argument a click must report. Rows 3 and 4 differ in
    // nothing else. Only row 1 expects dimmed text.
    void downloadStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("image");
        // This column holds the translation key, not the words. The test translates it when it
        // compares, so the expected text follows whatever language is active.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("0 download") << 0 << QString("download_btn_default_4x.png")
                                    << KeltoLumra_DownloadBtn_Btn_Download << QString("rgba(255, 255, 255, 1)");
        QTest::newRow("1 downloading") << 1 << QString("download_btn_process_4x.png")
                                       << KeltoLumra_DownloadBtn_Label_Downloading
                                       << QString("rgba(255, 255, 255, 0.4)");
        QTest::newRow("2 finished") << 2 << QString("download_btn_default_4x.png")
                                    << KeltoLumra_DownloadBtn_Btn_Finish << QString("rgba(255, 255, 255, 1)");
        QTest::newRow("3 retry query") << 3 << QString("download_btn_retry_4x.png")
                                       << KeltoLumra_DownloadBtn_Btn_Retry << QString("rgba(255, 255, 255, 1)");
        QTest::newRow("4 retry download") << 4 << QString("download_btn_retry_4x.png")
                                          << KeltoLumra_DownloadBtn_Btn_Retry << QString("rgba(255, 255, 255, 1)");
    }

    // Takes one state through its setter, its look, a repeated setter call and its click report.
    // The order matters: clicks must still be disabled when the first press is sent, because that
    // press checks the default.
    void downloadStates()
    {
        QFETCH(int, state);
        QFETCH(QString, image);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        CDownloadButton b;
        QCOMPARE(b.size(), QSize(144, 36));
        // Reach the state from another one, so every setter really applies.
        if (state == 0)
            b.setStateFinish();
        // The position in this array is the state number, so the order must match the table: state
        // 3, for example, calls setStateRetryQuery. The lambdas hold the button by reference and
        // must not outlive it.
        const std::function<void()> setters[5] = {[&] { b.setStateDownload(); }, [&] { b.setStateDownloading(); },
                                                  [&] { b.setStateFinish(); }, [&] { b.setStateRetryQuery(); },
                                                  [&] { b.setStateRetryDownload(); }};
        setters[state]();
        QCOMPARE(b.getState(), state);
        // The sheet has to open with the class name as its selector. A bare image rule would also
        // be inherited by the child label and paint the picture a second time behind the text.
        QVERIFY(b.styleSheet().startsWith("CDownloadButton{image: url("));
        QVERIFY(b.styleSheet().contains(image));
        QCOMPARE(textLabel(&b)->text(), GlobalI18n::instance()->tr(text));
        QVERIFY(textLabel(&b)->styleSheet().contains(colour));
        QVERIFY(textLabel(&b)->styleSheet().contains("font-size: 18px"));

        // The same setter again changes nothing.
        const QImage look = render(&b);
        // Both the number and the rendered pixels are compared, so a repeated call that left the
        // state alone but disturbed the picture or the text would still be caught.
        setters[state]();
        QCOMPARE(b.getState(), state);
        QCOMPARE(render(&b), look);

        // A press reports the state only while clicks are enabled; the
        // release and the other buttons never do.
        const auto spy = clickSpy(&b);
        apply(&b, {Step::Press, Step::Release});
        QCOMPARE(spy->count(), 0);
        b.setClickEnabled(true);
        // Clicks are enabled by now, so this zero comes from the kind of event and not from the
        // switch: a right press, a hover and a release without a left press each report nothing.
        apply(&b, {Step::RightPress, Step::HoverEnter, Step::Release});
        QCOMPARE(spy->count(), 0);
        // The report comes with the press itself; no release has followed when the count is read.
        apply(&b, Step::Press);
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->at(0).at(0).toInt(), state);
    }

    // The two retry states are told apart by their number alone. Equal pixels show that a user
    // sees no difference, while the click must still tell the owner which of the two steps to
    // repeat.
    void downloadRetryStatesLookTheSame()
    {
        CDownloadButton b;
        b.setClickEnabled(true);
        b.setStateRetryQuery();
        const QImage query = render(&b);
        b.setStateRetryDownload();
        QCOMPARE(render(&b), query);
        const auto spy = clickSpy(&b);
        apply(&b, Step::Press);
        // The button went through state 3 first, so 4 shows that a click reports the state at the
        // time of the press.
        QCOMPARE(spy->at(0).at(0).toInt(), 4);
    }

    // Covers the four combinations of the two flags. The start-connect text needs both to be
    // false; either one alone is enough for the start-use text. The last row shows that an empty
    // uid has no say in the choice.
    void startConnectReport_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QString>("text");
        QTest::newRow("neither") << QString("com.kelto.wheel") << false << false << KeltoLumra_StartConnectBtn_Btn_StartConnect;
        QTest::newRow("connected") << QString("com.kelto.wheel") << true << false << KeltoLumra_StartConnectBtn_Btn_StartUse;
        QTest::newRow("in use") << QString("com.kelto.yoke") << false << true << KeltoLumra_StartConnectBtn_Btn_StartUse;
        QTest::newRow("both") << QString("com.kelto.yoke") << true << true << KeltoLumra_StartConnectBtn_Btn_StartUse;
        QTest::newRow("empty uid in use") << QString("") << false << true << KeltoLumra_StartConnectBtn_Btn_StartUse;
    }

    // Checks the text chosen by setState, then follows one click through its looks. Here the
    // report belongs to the release, unlike CDownloadButton, which reports on the press.
    void startConnectReport()
    {
        QFETCH(QString, uid);
        QFETCH(bool, connected);
        QFETCH(bool, inUse);
        QFETCH(QString, text);
        CStartConnectButton b;
        QCOMPARE(b.size(), QSize(246, 42));
        QCOMPARE(textLabel(&b), nullptr); // no text before the first setState
        b.setState(uid, connected, inUse);
        QCOMPARE(textLabel(&b)->text(), GlobalI18n::instance()->tr(text));
        const auto spy = clickSpy(&b);
        apply(&b, {Step::HoverEnter, Step::Press});
        QVERIFY(b.styleSheet().contains("CStartConnectButton_clicked_4x.png"));
        QVERIFY(textLabel(&b)->styleSheet().contains("#FF5500"));
        // The press has already changed picture and text colour, yet nothing may be reported until
        // the button is let go.
        QCOMPARE(spy->count(), 0);
        // A release outside still counts as a click. The look falls back to the default one and
        // not to the hover one, although the sequence began with a hover.
        apply(&b, Step::ReleaseOutside);
        QVERIFY(b.styleSheet().contains("CStartConnectButton_default_4x.png"));
        QVERIFY(textLabel(&b)->styleSheet().contains("#FFFFFF"));
        QCOMPARE(spy->count(), 1);
        // The signal hands back the three values given to setState, in the same order, so the
        // owner need not remember which item the button stands for.
        QCOMPARE(spy->at(0).at(0).toString(), uid);
        QCOMPARE(spy->at(0).at(1).toBool(), connected);
        QCOMPARE(spy->at(0).at(2).toBool(), inUse);
        apply(&b, Step::HoverEnter);
        QVERIFY(b.styleSheet().contains("CStartConnectButton_hover_4x.png"));
    }

    // Runs the same pointer sequences on both check box classes. They share the box pictures and
    // the moment of the report, but only the download one changes its text colour with the state.
    void checkBoxes_data()
    {
        QTest::addColumn<bool>("download"); // CDownloadCheckButton, else CSystemOptionButton
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("colour"); // of the text; empty: not checked
        QTest::addColumn<QList<bool>>("emitted");
        using S = Step;
        const QString white = "#FFFFFF";
        // Seven sequences for two classes make fourteen rows. The tag in front of each name keeps
        // the rows apart in the test output.
        for (bool download : {true, false}) {
            const QString tag = download ? "download: " : "system: ";
            // Picks the expected text colour: the first argument for CDownloadCheckButton, the
            // second for CSystemOptionButton, which stays white in each row.
            auto c = [&](const char *normal, const char *other) { return QString(download ? normal : other); };
            QTest::newRow(qPrintable(tag + "rest")) << download << Steps{} << QString("checkedBox_default_4x.png")
                                                    << c("rgba(255,255,255,0.4)", "#FFFFFF") << QList<bool>{};
            QTest::newRow(qPrintable(tag + "hover")) << download << Steps{S::HoverEnter} << QString("checkedBox_hover_4x.png")
                                                     << c("#D9D9D9", "#FFFFFF") << QList<bool>{};
            QTest::newRow(qPrintable(tag + "press")) << download << Steps{S::HoverEnter, S::Press}
                                                     << QString("checkedBox_clicked_4x.png") << white << QList<bool>{};
            // The box toggles and emits on the release; the press row above therefore expects the
            // pressed picture with an empty list.
            QTest::newRow(qPrintable(tag + "click")) << download << Steps{S::HoverEnter, S::Press, S::Release}
                                                     << QString("checkedBox_selected_4x.png") << c("#FF3F00", "#FFFFFF")
                                                     << QList<bool>{true};
            // Hovering a checked box keeps the checked look.
            QTest::newRow(qPrintable(tag + "checked, leave, hover"))
                << download << Steps{S::Press, S::Release, S::HoverLeave, S::HoverEnter}
                << QString("checkedBox_selected_4x.png") << c("#FF3F00", "#FFFFFF") << QList<bool>{true};
            // The pressed picture wins over the checked one. The list still holds only the first
            // click, since the second press has not been released.
            QTest::newRow(qPrintable(tag + "checked, press")) << download << Steps{S::Press, S::Release, S::Press}
                                                              << QString("checkedBox_clicked_4x.png") << white
                                                              << QList<bool>{true};
            // The second release lands outside and still unchecks the box, giving true and then
            // false.
            QTest::newRow(qPrintable(tag + "two clicks"))
                << download << Steps{S::Press, S::Release, S::Press, S::ReleaseOutside} << QString("checkedBox_default_4x.png")
                << c("rgba(255,255,255,0.4)", "#FFFFFF") << QList<bool>{true, false};
        }
    }

    // Both classes are held as a plain QWidget so that one body serves all rows. The whole list of
    // emitted values is compared, which checks their number and order as well as the last state.
    void checkBoxes()
    {
        QFETCH(bool, download);
        QFETCH(Steps, steps);
        QFETCH(QString, box);
        QFETCH(QString, colour);
        QFETCH(QList<bool>, emitted);
        std::unique_ptr<QWidget> w;
        if (download)
            w.reset(new CDownloadCheckButton("Downloaded only"));
        else
            w.reset(new CSystemOptionButton(QSize(521, 24), "Auto start"));
        // The spy has to be connected before the steps run, or the first clicks would go
        // uncounted.
        const auto spy = clickSpy(w.get());
        apply(w.get(), steps);
        QVERIFY2(sheets(w.get()).contains(box), qPrintable(sheets(w.get())));
        QVERIFY2(textLabel(w.get())->styleSheet().contains(colour), qPrintable(textLabel(w.get())->styleSheet()));
        QCOMPARE(boolArgs(*spy), emitted);
    }

    // Covers how the button sizes itself to its text and how resetState unchecks it without a
    // signal.
    void downloadCheckResetAndWidth()
    {
        const QString text = "Downloaded only";
        CDownloadCheckButton b(text);
        QLabel measure(text);
        // The expected width comes from a label with the same sheet, so it fits the fonts of the
        // machine that runs the test. The sheet must be set before sizeHint is read, because it
        // carries the font size. A hint of 120 would give a button of 152 by 20.
        measure.setStyleSheet(kelto::widgets::look::labelTextSheet(16, "rgba(255,255,255,0.4)"));
        QCOMPARE(b.size(), QSize(measure.sizeHint().width() + 32, 20));
        QVERIFY(b.width() > QFontMetrics(kelto::widgets::look::font(16)).horizontalAdvance(text));

        const auto spy = clickSpy(&b);
        apply(&b, {Step::Press, Step::Release});
        b.resetState();
        QCOMPARE(spy->count(), 1); // the click only
        QVERIFY(sheets(&b).contains("checkedBox_default_4x.png"));
        // This click tells a real reset from one that only swaps the picture: had the box stayed
        // checked inside, the click would report false.
        apply(&b, {Step::Press, Step::Release}); // checks again after the reset
        QCOMPARE(spy->last().at(0).toBool(), true);
    }

    // The height alone selects the layout. At 24 the text starts at 40 and ends at 516 of 521; at
    // 20 it starts at 28 and is 80 wide, although the button has room for more.
    void systemOptionLayoutAndSetters_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("text");
        QTest::addColumn<QRect>("box");
        QTest::newRow("24") << QSize(521, 24) << QRect(40, 0, 476, 24) << QRect(0, 0, 24, 24);
        QTest::newRow("20") << QSize(200, 20) << QRect(28, 0, 80, 20) << QRect(0, 0, 20, 20);
        // Any other height finds no rectangles and shows nothing.
        QTest::newRow("30") << QSize(200, 30) << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
    }

    void systemOptionLayoutAndSetters()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, text);
        QFETCH(QRect, box);
        CSystemOptionButton b(size, "Auto start");
        QCOMPARE(b.size(), size);
        QCOMPARE(textLabel(&b)->geometry(), text);
        // The box is the label without text, the reverse of what textLabel looks for. This also
        // works at height 30, where both labels exist but have empty rectangles.
        QLabel *boxLabel = nullptr;
        for (QLabel *label : b.findChildren<QLabel *>())
            if (label->text().isEmpty())
                boxLabel = label;
        QCOMPARE(boxLabel->geometry(), box);

        const auto spy = clickSpy(&b);
        b.check();
        QVERIFY(boxLabel->styleSheet().contains("checkedBox_selected_4x.png"));
        // After check() a click must report false. That shows the setter changed the state the
        // click toggles and not just the picture.
        apply(&b, {Step::Press, Step::Release}); // unchecks
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->at(0).at(0).toBool(), false);
        b.check();
        b.uncheck();
        QVERIFY(boxLabel->styleSheet().contains("checkedBox_default_4x.png"));
        // The count is still the one click from above, so neither check() nor uncheck() emits. An
        // owner can call them from its own click handler without starting a loop.
        QCOMPARE(spy->count(), 1);
    }

    // This option never toggles itself: pointer steps leave both the flag and the picture alone,
    // and only check() and uncheck() change them.
    void problemOptionIsDrivenByItsOwner()
    {
        const QString text = "Software problem";
        CProblemOptionButton b(text);
        const int advance = QFontMetrics(kelto::widgets::look::font(16)).horizontalAdvance(text);
        // The 36 is the sum of the label's left edge at 32 and the 4 pixels it has beyond the
        // text. An advance of 130 gives a label 134 wide and a button 166 wide.
        QCOMPARE(b.size(), QSize(advance + 36, 24));
        QCOMPARE(textLabel(&b)->geometry(), QRect(32, 0, advance + 4, 24));
        QVERIFY(!b.testAttribute(Qt::WA_Hover));
        const auto spy = clickSpy(&b);
        apply(&b, {Step::HoverEnter, Step::Press, Step::Release});
        QVERIFY(!b.isChecked());
        QVERIFY(sheets(&b).contains("problemOption_icon_default_4x.png"));
        b.check();
        QVERIFY(b.isChecked());
        QVERIFY(sheets(&b).contains("problemOption_icon_clicked_4x.png"));
        // Repeated in the checked state, because a button that only ignored clicks while unchecked
        // would pass the first round.
        apply(&b, {Step::Press, Step::Release});
        QVERIFY(b.isChecked());
        b.uncheck();
        QVERIFY(!b.isChecked());
        QVERIFY(sheets(&b).contains("problemOption_icon_default_4x.png"));
        QCOMPARE(spy->count(), 0);
    }

    // Icons 0, 1 and 2 are the rest, hover and pressed looks outside editing; 3, 4 and 5 are the
    // same looks while editing. The mode flips and is reported on the press, so each press adds
    // one value to the list.
    void nameEdit_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QList<bool>>("emitted");
        using S = Step;
        QTest::newRow("rest") << Steps{} << 0 << QList<bool>{};
        QTest::newRow("hover") << Steps{S::HoverEnter} << 1 << QList<bool>{};
        // The press shows the pressed icon of the mode it leaves.
        QTest::newRow("press") << Steps{S::HoverEnter, S::Press} << 2 << QList<bool>{true};
        // After the release the icon is 3, the rest look of the new mode, although the pointer is
        // still over the button. It takes another hover to show 4, as the next row does.
        QTest::newRow("click") << Steps{S::HoverEnter, S::Press, S::Release} << 3 << QList<bool>{true};
        QTest::newRow("editing hover") << Steps{S::Press, S::Release, S::HoverEnter} << 4 << QList<bool>{true};
        QTest::newRow("editing press") << Steps{S::Press, S::Release, S::Press} << 5 << QList<bool>{true, false};
        QTest::newRow("two clicks") << Steps{S::Press, S::Release, S::Press, S::Release} << 0
                                    << QList<bool>{true, false};
        // Leaving before the release ends the pressed look, but the mode stays changed and nothing
        // more is reported.
        QTest::newRow("press, leave") << Steps{S::HoverEnter, S::Press, S::HoverLeave} << 3 << QList<bool>{true};
    }

    void nameEdit()
    {
        QFETCH(Steps, steps);
        QFETCH(int, icon);
        QFETCH(QList<bool>, emitted);
        CNameEditButton b;
        QCOMPARE(b.size(), QSize(16, 16));
        const auto spy = clickSpy(&b);
        apply(&b, steps);
        QVERIFY2(sheets(&b).contains(QString("nameEditButton_icon_%1_4x.png").arg(icon)), qPrintable(sheets(&b)));
        QCOMPARE(boolArgs(*spy), emitted);
    }

    // This button toggles on the release, and the press does nothing. Open or closed and hovered
    // or not are kept apart, which gives the four pictures in the table.
    void passwordEye_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("setOpen"); // setOpen(true) after the steps
        QTest::addColumn<QString>("image");
        QTest::addColumn<QList<bool>>("emitted");
        using S = Step;
        QTest::newRow("rest") << Steps{} << false << QString("password_close_4x.png") << QList<bool>{};
        QTest::newRow("press changes nothing") << Steps{S::Press} << false << QString("password_close_4x.png")
                                               << QList<bool>{};
        QTest::newRow("hover") << Steps{S::HoverEnter} << false << QString("password_close_hover_4x.png") << QList<bool>{};
        QTest::newRow("click while hovered") << Steps{S::HoverEnter, S::Press, S::Release} << false
                                             << QString("password_open_hover_4x.png") << QList<bool>{true};
        QTest::newRow("release outside") << Steps{S::Press, S::ReleaseOutside} << false << QString("password_open_4x.png")
                                         << QList<bool>{true};
        // setOpen changes the open half only: the hover look stays, and no signal is sent.
        QTest::newRow("setOpen while hovered") << Steps{S::HoverEnter} << true << QString("password_open_hover_4x.png")
                                               << QList<bool>{};
        // Two releases without a press before them toggle twice, so the release alone decides.
        // Leaving then removes the hover look from the closed eye.
        QTest::newRow("two clicks, leave") << Steps{S::HoverEnter, S::Release, S::Release, S::HoverLeave} << false
                                           << QString("password_close_4x.png") << QList<bool>{true, false};
    }

    void passwordEye()
    {
        QFETCH(Steps, steps);
        QFETCH(bool, setOpen);
        QFETCH(QString, image);
        QFETCH(QList<bool>, emitted);
        CPasswordEyeButton b;
        QCOMPARE(b.size(), QSize(20, 20));
        const auto spy = clickSpy(&b);
        apply(&b, steps);
        if (setOpen)
            b.setOpen(true);
        // The slash ties the match to the start of the file name, so a longer name with the same
        // ending cannot pass.
        QVERIFY2(sheets(&b).contains("/" + image), qPrintable(sheets(&b)));
        QCOMPARE(boolArgs(*spy), emitted);
    }

    // setOpen sets and does not toggle: a second true leaves the eye open. None of the three calls
    // is reported.
    void passwordEyeSetOpenUnchanged()
    {
        CPasswordEyeButton b;
        const auto spy = clickSpy(&b);
        b.setOpen(true);
        b.setOpen(true);
        QVERIFY(sheets(&b).contains("/password_open_4x.png"));
        b.setOpen(false);
        QVERIFY(sheets(&b).contains("/password_close_4x.png"));
        QCOMPARE(spy->count(), 0);
    }

    // One flag controls both the look and whether a click counts. The test goes from off to on and
    // back, so that clicks are shown to stop again and not just to start.
    void softwareUpdate()
    {
        CSoftwareUpdateButton b;
        QCOMPARE(b.size(), QSize(129, 32));
        QCOMPARE(textLabel(&b)->text(), GlobalI18n::instance()->tr(KeltoLumra_SoftUpdateBtn_Btn_Update));
        // It starts with the idle look that matches its flag.
        QVERIFY(sheets(&b).contains("downloaded_btn_background_4x.png"));
        QVERIFY(textLabel(&b)->styleSheet().contains("rgba(255, 255, 255, 0.2)"));
        const auto spy = clickSpy(&b);
        apply(&b, {Step::HoverEnter, Step::Press, Step::Release});
        QCOMPARE(spy->count(), 0);

        b.setUpdateAvailable(true);
        QVERIFY(sheets(&b).contains("download_btn_background_4x.png"));
        QVERIFY(textLabel(&b)->styleSheet().contains("rgba(255, 255, 255, 1)"));
        // Taken before any click, so the comparison below would notice a pressed or hovered look
        // left behind.
        const QImage available = render(&b);
        apply(&b, {Step::Press, Step::Release});
        QCOMPARE(spy->count(), 1);
        // A release outside the button counts as a click here too.
        apply(&b, {Step::Press, Step::ReleaseOutside});
        QCOMPARE(spy->count(), 2);
        QCOMPARE(render(&b), available); // pointer events never change the look

        b.setUpdateAvailable(false);
        QVERIFY(render(&b) != available);
        apply(&b, {Step::Press, Step::Release});
        QCOMPARE(spy->count(), 2);
    }
};

// The moc include below is needed because the class with Q_OBJECT is declared in a .cpp; without
// it the meta-object code would be missing at link time.
QTEST_MAIN(TestStateButtons)
#include "tst_statebuttons.moc"
