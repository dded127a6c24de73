// Icon and text buttons: typed icons and what their clicks report, the
// pixmap-and-text links with their own mouse handling, the feedback and
// start-game buttons, and sharp pixmaps at the device-pixel ratio.

#include "tests/CommonWidget/ButtonTestKit.h"

#include "CommonWidget/CFeedbackButton.h"
#include "CommonWidget/CIconButton.h"
#include "CommonWidget/CIconTextButton.h"
#include "CommonWidget/CRightArrowTextButton.h"
#include "CommonWidget/CStartGameButton.h"
#include "CommonWidget/CWebBarButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QPainter>

using namespace buttontest;

namespace {

// Every pixel has one colour, so scaling cannot change it and a single probe pixel tells which of
// the three pixmaps was drawn.
QPixmap solid(const QColor &colour)
{
    QPixmap pm(64, 64);
    pm.fill(colour);
    return pm;
}

// One-pixel-wide red and blue columns at 4x: sharp only when the button
// scales it to the exact device pixels it covers.
QPixmap stripes()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // Integer division by 2 makes bands two source pixels wide: x 0 and 1 are red, 2 and 3 blue, 4
    // and 5 red again.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            image.setPixelColor(x, y, (x / 2) % 2 ? Qt::blue : Qt::red);
    return QPixmap::fromImage(image);
}

// The three states get clearly different colours, so the colour found at the probe point names the
// state.
const QColor kNormal(Qt::red), kHover(Qt::green), kPressed(Qt::blue);

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, so such a test runs once per row with a newly built button.
class TestIconTextButtons : public ButtonTestCase
{
    Q_OBJECT

private slots:
    void iconButton_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("clicks");
        using S = Step;
        // With no steps the row checks the look the constructor leaves, before any event has
        // arrived.
        QTest::newRow("0 rest") << 0 << Steps{} << QString("keltoIcon_default_2x.png") << 0;
        QTest::newRow("0 hover") << 0 << Steps{S::HoverEnter} << QString("keltoIcon_hover_2x.png") << 0;
        // It fires on the press; a release anywhere only restores the default.
        QTest::newRow("0 press") << 0 << Steps{S::HoverEnter, S::Press} << QString("keltoIcon_clicked_2x.png") << 1;
        // The one click comes from the press. The release outside adds none and only brings the
        // default image back.
        QTest::newRow("1 release outside") << 1 << Steps{S::Press, S::ReleaseOutside} << QString("weiboIcon_default_4x.png")
                                           << 1;
        QTest::newRow("5 hover") << 5 << Steps{S::HoverEnter} << QString("xiaohongshuIcon_hover_4x.png") << 0;
        // Type 6 shows the same picture as type 0, but the click must still report 6, since
        // iconButton() compares the signal argument with the row's own type.
        QTest::newRow("6 is the brand") << 6 << Steps{S::Press} << QString("keltoIcon_clicked_2x.png") << 1;
        QTest::newRow("11 leave") << 11 << Steps{S::HoverEnter, S::HoverLeave} << QString("xIcon_default_4x.png") << 0;
        // WeChat ignores every event; its owner drives it.
        QTest::newRow("3 ignores events") << 3 << Steps{S::HoverEnter, S::Press, S::Release}
                                          << QString("wechatIcon_default_4x.png") << 0;
    }

    void iconButton()
    {
        QFETCH(int, type);
        QFETCH(Steps, steps);
        QFETCH(QString, image);
        QFETCH(int, clicks);
        CIconButton b(type, QSize(36, 36));
        QCOMPARE(b.size(), QSize(36, 36));
        // The spy must exist before the steps run, because it records only what is emitted after
        // it is connected.
        const auto spy = clickSpy(&b);
        apply(&b, steps);
        // The leading slash ties the match to the start of the file name, so a longer name that
        // merely ends in the expected one does not pass.
        QVERIFY2(sheets(&b).contains("/" + image), qPrintable(sheets(&b)));
        QCOMPARE(spy->count(), clicks);
        // Rows that expect no click skip this loop, so the count above is what covers them.
        for (const QList<QVariant> &args : *spy)
            QCOMPARE(args.at(0).toInt(), type);
    }

    void iconButtonCursorAndWechatOperations()
    {
        CIconButton weibo(1, QSize(36, 36));
        // Hovering sets the hand and leaving must put the arrow back, so both directions are
        // checked on the same button.
        apply(&weibo, Step::HoverEnter);
        QCOMPARE(weibo.cursor().shape(), Qt::PointingHandCursor);
        apply(&weibo, Step::HoverLeave);
        QCOMPARE(weibo.cursor().shape(), Qt::ArrowCursor);

        CIconButton wechat(3, QSize(36, 36));
        // For type 3 the look changes only through these setters. The HoverLeave step below must
        // therefore leave the hover image in place until the next setter call.
        wechat.setWechatHoverStyle();
        QVERIFY(sheets(&wechat).contains("wechatIcon_hover_4x.png"));
        apply(&wechat, Step::HoverLeave);
        QVERIFY(sheets(&wechat).contains("wechatIcon_hover_4x.png"));
        wechat.setWechatClickedStyle();
        QVERIFY(sheets(&wechat).contains("wechatIcon_clicked_4x.png"));
        wechat.setWechatDefaultStyle();
        QVERIFY(sheets(&wechat).contains("wechatIcon_default_4x.png"));

        // A type outside the table shows nothing and does not crash.
        CIconButton unknown(12, QSize(36, 36));
        // A full hover and click sequence is sent, so each handler meets the unknown type. No
        // sheet may name an image afterwards.
        apply(&unknown, {Step::HoverEnter, Step::Press, Step::Release});
        QVERIFY(!sheets(&unknown).contains("url("));
    }

    void webBarButton()
    {
        const QString text = "Tutorials";
        CWebBarButton b(2, text);
        // The expected width is measured on a label with the same text and sheet, so the test
        // follows whatever font the machine has. The button adds 32 pixels to it.
        QLabel measure(text);
        measure.setStyleSheet(kelto::widgets::look::labelTextSheet(14, "#AEAEAE"));
        measure.adjustSize();
        QCOMPARE(b.size(), QSize(measure.width() + 32, 28));

        QStringList seenAtClick;
        // The sheets are copied while the signal is being emitted, because after apply() returns
        // the order of restoring and reporting can no longer be seen. A failed QCOMPARE leaves
        // only the lambda, before the copy is stored, so the size check below fails too.
        connect(&b, &CWebBarButton::signalClicked, this, [&](int type) {
            QCOMPARE(type, 2);
            seenAtClick << sheets(&b);
        });
        apply(&b, {Step::HoverEnter});
        QVERIFY(sheets(&b).contains("refresh_hover_4x.png"));
        QVERIFY(sheets(&b).contains("#FFFFFF"));
        // The press changes the image and the text colour but reports nothing yet; the list must
        // still be empty before the release.
        apply(&b, Step::Press);
        QVERIFY(sheets(&b).contains("refresh_clicked_4x.png"));
        QVERIFY(sheets(&b).contains("#FF5500"));
        QVERIFY(seenAtClick.isEmpty());
        apply(&b, Step::ReleaseOutside);
        // It restores the default look before it reports the click.
        QCOMPARE(seenAtClick.size(), 1);
        QVERIFY(seenAtClick.first().contains("refresh_default_4x.png"));
        QVERIFY(seenAtClick.first().contains("#AEAEAE"));
    }

    // Pixmap-and-text links: the state shows as the pixmap drawn.
    void pixmapTextButtons_data()
    {
        QTest::addColumn<bool>("arrow"); // CRightArrowTextButton, else CIconTextButton
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QColor>("shown");
        QTest::addColumn<int>("clicks");
        using S = Step;
        // Both classes get the same sequences. Their expected looks differ only in the rows where
        // a release ends a press.
        for (bool arrow : {false, true}) {
            const QString tag = arrow ? "arrow: " : "icon: ";
            QTest::newRow(qPrintable(tag + "rest")) << arrow << Steps{} << kNormal << 0;
            QTest::newRow(qPrintable(tag + "enter")) << arrow << Steps{S::Enter} << kHover << 0;
            QTest::newRow(qPrintable(tag + "press")) << arrow << Steps{S::Enter, S::Press} << kPressed << 0;
            // A right press does not start a press, so the hover pixmap stays.
            QTest::newRow(qPrintable(tag + "right press")) << arrow << Steps{S::Enter, S::RightPress} << kHover << 0;
            QTest::newRow(qPrintable(tag + "leave")) << arrow << Steps{S::Enter, S::Leave} << kNormal << 0;
            // Inside it emits; outside not. Then hover (icon) or normal (arrow).
            QTest::newRow(qPrintable(tag + "click")) << arrow << Steps{S::Enter, S::Press, S::Release}
                                                     << (arrow ? kNormal : kHover) << 1;
            // Leaving the button area before the release cancels the click but still ends the
            // pressed state.
            QTest::newRow(qPrintable(tag + "release outside")) << arrow << Steps{S::Enter, S::Press, S::ReleaseOutside}
                                                               << (arrow ? kNormal : kHover) << 0;
            // While pressed, any button's release counts.
            QTest::newRow(qPrintable(tag + "right release")) << arrow << Steps{S::Press, S::RightRelease}
                                                             << (arrow ? kNormal : kHover) << 1;
            // Without a press before it the release changes nothing, so here the arrow class also
            // stays on hover.
            QTest::newRow(qPrintable(tag + "release unpressed")) << arrow << Steps{S::Enter, S::Release} << kHover << 0;
        }
    }

    void pixmapTextButtons()
    {
        QFETCH(bool, arrow);
        QFETCH(Steps, steps);
        QFETCH(QColor, shown);
        QFETCH(int, clicks);
        const QString text = "Refresh";
        // The text width comes from the same font the size check assumes, so the expected size and
        // the arrow's probe point move with the installed font.
        const int advance = QFontMetrics(kelto::widgets::look::font(14)).horizontalAdvance(text);
        std::unique_ptr<QWidget> w;
        QPoint probe;
        if (arrow) {
            auto *b = new CRightArrowTextButton(text);
            b->setPixmaps(solid(kNormal), solid(kHover), solid(kPressed));
            // The pointer is handed over only after setPixmaps(), which needs the concrete class;
            // from then on w deletes the widget through QWidget's virtual destructor.
            w.reset(b);
            // The arrow's pixmap follows the text, so the probe lies 14 pixels past the text and
            // 10 from the right edge of a button that is advance + 24 wide.
            probe = QPoint(advance + 4 + 10, 10);
        } else {
            auto *b = new CIconTextButton(text);
            b->setPixmaps(solid(kNormal), solid(kHover), solid(kPressed));
            w.reset(b);
            // Here the pixmap comes first. x = 8 is well left of 24, where the text starts.
            probe = QPoint(8, 10);
        }
        QCOMPARE(w->size(), QSize(advance + 24, 20));
        const auto spy = clickSpy(w.get());
        apply(w.get(), steps);
        const QColor got = pixel(render(w.get()), probe.x(), probe.y());
        QVERIFY2(near(got, shown), qPrintable(describe(got)));
        QCOMPARE(spy->count(), clicks);
    }

    void iconTextWithoutPixmapsOrText()
    {
        CIconTextButton b("Sort");
        const QImage image = render(&b);
        // Every pixel that is not fully transparent adds one to the counter for its side of x =
        // 24.
        int inkLeftOf24 = 0, inkRight = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                (x < 24 ? inkLeftOf24 : inkRight) += pixel(image, x, y).alpha() > 0;
        QCOMPARE(inkLeftOf24, 0); // no pixmap, and the text still starts at 24
        QVERIFY(inkRight > 0);

        QWidget parent;
        // The parent owns this button and deletes it when the slot ends.
        auto *empty = new CIconTextButton(&parent);
        QCOMPARE(empty->minimumSize(), QSize(0, 0));
        // Setting the text later must give the same size as passing it to the constructor.
        empty->setText("Sort");
        QCOMPARE(empty->size(), b.size());
    }

    // The pixmap is scaled to the device pixels it covers, so the stripes
    // of the 4x source stay sharp at a ratio of 2; at 1 they blend.
    void pixmapsAreDrawnAtTheDevicePixelRatio()
    {
        CIconTextButton b("Sort");
        b.setPixmaps(stripes(), stripes(), stripes());
        const QImage image = render(&b);
        const qreal dpr = image.devicePixelRatio();
        // The ratio decides which check below runs, and at a ratio other than 1 or 2 neither does,
        // so it is logged.
        qInfo("device-pixel ratio %g", dpr);
        const int y = qRound(10 * dpr);
        // pixelColor() takes device pixels, so the logical point (8, 10) becomes (16, 20) at a
        // ratio of 2, and c is its right-hand neighbour at 17.
        const QColor a = image.pixelColor(qRound(8 * dpr), y);
        const QColor c = image.pixelColor(qRound(8 * dpr) + 1, y);
        if (qFuzzyCompare(dpr, 2.0)) {
            QVERIFY2(a.blue() < 10 || a.red() < 10, qPrintable(describe(a)));
            QVERIFY2(a != c, "neighbouring device pixels should differ");
        } else if (qFuzzyCompare(dpr, 1.0)) {
            // Blended red and blue stripes leave a good share of both colours in one pixel.
            QVERIFY2(a.red() > 60 && a.blue() > 60, qPrintable(describe(a)));
        }
    }

    void feedbackButton()
    {
        const QString text = "Feedback";
        CFeedbackButton b(text);
        QLabel measure(text);
        measure.setStyleSheet(kelto::widgets::look::labelTextSheet(14, "rgba(255, 255, 255, 0.80)"));
        // The extra 54 pixels include the 42 to the left of the text label, which the last check
        // of this test reads.
        QCOMPARE(b.size(), QSize(measure.sizeHint().width() + 54, 36));
        QCOMPARE(b.minimumWidth(), measure.sizeHint().width() + 54);

        const auto spy = clickSpy(&b);
        apply(&b, {Step::HoverEnter});
        // The point (3, 18) is near the left edge at half height, clear of the label at x = 42, so
        // it shows the background alone.
        QVERIFY(near(pixel(render(&b), 3, 18), white(76)));
        apply(&b, Step::Press);
        QVERIFY(near(pixel(render(&b), 3, 18), QColor("#FF5505")));
        QVERIFY(sheets(&b).contains("CFeedbackButton_icon_hover_4x.png"));
        // Released outside: no click, and the normal look although the
        // pointer may still be over it.
        apply(&b, Step::ReleaseOutside);
        QCOMPARE(spy->count(), 0);
        QVERIFY(near(pixel(render(&b), 3, 18), white(25)));
        QVERIFY(sheets(&b).contains("CFeedbackButton_icon_default_4x.png"));
        apply(&b, {Step::Press, Step::Release});
        QCOMPARE(spy->count(), 1);

        b.resize(300, 36); // a wider owner layout keeps the content in place
        // findChildren() lists children in their order under the parent, so last() relies on the
        // text label coming after any other label.
        QLabel *label = b.findChildren<QLabel *>().last();
        QCOMPARE(label->x(), 42);
    }

    void startGameButton()
    {
        CStartGameButton b;
        // The caption is translated, so its width is measured from the same key instead of being a
        // fixed number.
        const int t = QFontMetrics(kelto::widgets::look::font(16))
                          .boundingRect(GlobalI18n::instance()->tr(KeltoLumra_StartGameBtn_Btn_LaunchGame))
                          .width();
        QCOMPARE(b.size(), QSize(t + 96, 40));
        const auto spy = clickSpy(&b);
        // The resting and hover colours are read from the button itself and compared with each
        // other, so a new palette does not break the test as long as the two differ.
        const QColor rest = pixel(render(&b), 8, 20);
        apply(&b, Step::HoverEnter);
        const QColor hover = pixel(render(&b), 8, 20);
        QVERIFY2(!near(rest, hover, 8), "the hover background should differ");
        apply(&b, Step::Press);
        // The click is counted at the press; the release further down must leave the count at 1.
        QCOMPARE(spy->count(), 1);
        // Pressed keeps the hover background.
        QVERIFY(near(pixel(render(&b), 8, 20), hover));
        apply(&b, Step::Release);
        QCOMPARE(spy->count(), 1);
        apply(&b, Step::HoverLeave);
        QVERIFY(near(pixel(render(&b), 8, 20), rest));
    }
};

QTEST_MAIN(TestIconTextButtons)
#include "tst_icontextbuttons.moc"
