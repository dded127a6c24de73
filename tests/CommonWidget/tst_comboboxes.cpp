/*
 * Drives the tutorial and language combo boxes with synthetic mouse and hover events and checks
 * their sizes, row states, style sheets and signals. A press on the button opens or closes the
 * list, and a press on a row chooses it. In the language box, choosing another language first
 * opens a prompt inside the window, and the choice is announced only once that prompt is
 * confirmed. Rows report their state as 0 at rest, 1 under the pointer and 2 when selected.
 */
#include "tests/CommonWidget/WidgetTestEnv.h"

#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/CLanguageComboBox.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CTutorialComboBox.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The texts of language rows 0 and 1, in that order. The tests rely on this order when they pick a
// row by index.
const QString kChinese = QString::fromUtf8("简体中文");
const QString kEnglish = QStringLiteral("English");

QByteArray pngIcon()
{
    return kelto::test::pngBytes(56, 56, Qt::blue);
}

// Delivers a hover event without moving the real cursor. sendEvent returns only after the widget
// has handled it, so the new state can be checked on the next line.
void hover(QWidget *w, QEvent::Type type)
{
    QHoverEvent event(type, QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &event);
}

// Searches all descendants of the window, however deep, and skips prompts that are hidden.
// isVisible is also false while the window itself is hidden, so callers must show the window
// first. Returns null when no prompt is open.
CCommonPopupWindow *openPrompt(QWidget &window)
{
    const auto prompts = window.findChildren<CCommonPopupWindow *>();
    for (CCommonPopupWindow *p : prompts) {
        if (p->isVisible())
            return p;
    }
    return nullptr;
}

COkCancelButton *buttonAt(QWidget *popup, bool right)
{
    const auto buttons = popup->findChildren<COkCancelButton *>();
    if (buttons.size() != 2)
        return nullptr;
    // The order of findChildren says nothing about the position on screen, so x decides. If the
    // first button is the left one and right is false, the two flags differ and button 0 is
    // returned; if right is true they are equal and button 1 is.
    const bool firstLeft = buttons.at(0)->x() < buttons.at(1)->x();
    return (firstLeft != right) ? buttons.at(0) : buttons.at(1);
}
} // namespace

class TestComboBoxes : public QObject
{
    Q_OBJECT

private:
    kelto::test::WidgetTestEnv m_env;

private slots:
    void tutorialPopupHeight_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        // Each row adds 40 pixels to a constant 12: 3 * 40 + 12 = 132 and 5 * 40 + 12 = 212. Seven
        // rows stay at 212 and scroll instead.
        QTest::newRow("three") << 3 << 132 << false;
        QTest::newRow("five") << 5 << 212 << false;
        QTest::newRow("seven") << 7 << 212 << true;
    }

    void tutorialPopupHeight()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        QStringList names;
        QVector<QByteArray> icons;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("Product %1").arg(i);
            // Row 0 gets empty bytes, to cover a product without an icon next to others that have
            // one.
            icons << (i == 0 ? QByteArray() : pngIcon());
        }
        CTutorialComboBoxPopup popup(names, icons);
        popup.show();
        QCOMPARE(popup.size(), QSize(194, height));
        QCOMPARE(popup.items().size(), count);
        QVERIFY(!popup.items().at(0)->hasIcon());
        if (count > 1)
            QVERIFY(popup.items().at(1)->hasIcon());
        // Polled because the scroll range may be settled only when the layout has run. A maximum
        // above 0 means the rows do not fit the view.
        QTRY_COMPARE(popup.scrollArea()->verticalScrollBar()->maximum() > 0, scrolls);
    }

    // The two row classes share their pointer rule and paint; each keeps its
    // own size and selection colour (fill at alpha 25, full along the left edge).
    void rowsKeepTheirOwnLook_data()
    {
        QTest::addColumn<bool>("tutorial");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("selection");
        QTest::newRow("tutorial") << true << QSize(171, 28) << QColor("#FF5500");
        QTest::newRow("language") << false << QSize(251, 29) << QColor(Qt::white);
    }

    void rowsKeepTheirOwnLook()
    {
        QFETCH(bool, tutorial);
        QFETCH(QSize, size);
        QFETCH(QColor, selection);
        std::unique_ptr<QWidget> row;
        if (tutorial) {
            // Held by its own type first, since setSelected is not a member of QWidget; the
            // unique_ptr then takes ownership.
            auto *item = new CTutorialComboBoxItem("A", {});
            item->setSelected(true);
            row.reset(item);
        } else {
            auto *item = new CLanguageComboBoxItem("A");
            item->setSelected(true);
            row.reset(item);
        }
        QCOMPARE(row->size(), size);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before drawing. The render flags
        // leave out the window background, so the alpha read below is that of the row's own paint.
        image.fill(Qt::transparent);
        row->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QColor tint(selection);
        tint.setAlpha(25);
        // The slack of 3 covers rounding in the premultiplied format. At alpha 25 a green of 85 is
        // stored as 8 and comes back as about 82.
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 &&
                   qAbs(a.blue() - b.blue()) <= 3 && qAbs(a.alpha() - b.alpha()) <= 3;
        };
        QVERIFY(near(image.pixelColor(size.width() - 3, 2), tint));
        QVERIFY(near(image.pixelColor(0, size.height() / 2), selection));
    }

    void tutorialItemsSelectAndHover()
    {
        CTutorialComboBoxPopup popup({"A", "B", "C"}, {{}, {}, {}});
        QSignalSpy clicked(&popup, &CTutorialComboBoxPopup::signalClicked);
        const auto items = popup.items();
        popup.setCurrentItem("B");
        QCOMPARE(items.at(1)->state(), 2);
        hover(items.at(1), QEvent::HoverEnter);
        QCOMPARE(items.at(1)->state(), 2); // the selected item ignores hover
        hover(items.at(0), QEvent::HoverEnter);
        QCOMPARE(items.at(0)->state(), 1);

        // A press alone chooses the row; no release is sent.
        QTest::mousePress(items.at(2), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("C"));
        QTest::mousePress(items.at(2), Qt::LeftButton);
        QCOMPARE(clicked.count(), 2); // a selected item emits again
        QTest::mousePress(items.at(0), Qt::RightButton);
        QCOMPARE(clicked.count(), 2);

        // A name that matches no row clears the selection instead of keeping the old one. Row 0,
        // which was hovered above, must end at state 0 as well.
        popup.setCurrentItem("nothing");
        for (auto *item : items) {
            QVERIFY(!item->isSelected());
            QCOMPARE(item->state(), 0);
        }
    }

    void tutorialButtonToggles()
    {
        CTutorialComboBoxButton button;
        const int a = button.width() - 28;
        QCOMPARE(button.height(), 24);
        QVERIFY(a > 0);
        QSignalSpy clicked(&button, &CTutorialComboBoxButton::signalClicked);
        // The sheets at rest and under hover are recorded here so that later steps can be compared
        // with them without spelling out colours.
        const QString closedText = button.textSheet();
        hover(&button, QEvent::HoverEnter);
        const QString hoverText = button.textSheet();
        QVERIFY(hoverText != closedText);

        QTest::mousePress(&button, Qt::LeftButton);
        QVERIFY(button.arrowSheet().contains("switchButton_clicked.svg"));
        hover(&button, QEvent::HoverLeave);
        QVERIFY(button.arrowSheet().contains("switchButton_clicked.svg")); // open ignores hover
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(0).at(0).toBool(), true);
        QCOMPARE(clicked.at(1).at(0).toBool(), false);
        QCOMPARE(button.textSheet(), closedText);
        QVERIFY(button.arrowSheet().contains("switchButton_default.svg"));
        // Once closed, the button reacts to hover again, which it ignored while open.
        hover(&button, QEvent::HoverEnter);
        QCOMPARE(button.textSheet(), hoverText);

        QTest::mousePress(&button, Qt::LeftButton);
        // Closes the button without a signal: the three presses account for all three emissions.
        button.resetState();
        QVERIFY(!button.isOpen());
        QCOMPARE(button.textSheet(), closedText);
        QCOMPARE(clicked.count(), 3);
    }

    void languageOpenSelectsTheShownRow()
    {
        CLanguageComboBoxWidget combo;
        QSignalSpy popped(&combo, &CLanguageComboBoxWidget::signalPopup);
        combo.setCurrentText(kEnglish);
        QCOMPARE(combo.button()->text(), kEnglish);
        QTest::mousePress(combo.button(), Qt::LeftButton);
        QCOMPARE(combo.size(), QSize(253, 132));
        // The combo is never shown in this test, so isVisible would be false for the popup.
        // isVisibleTo asks whether it would appear if its parent did.
        QVERIFY(combo.popup()->isVisibleTo(&combo));
        QCOMPARE(combo.popup()->items().at(0)->state(), 0);
        QCOMPARE(combo.popup()->items().at(1)->state(), 2);
        QTest::mousePress(combo.button(), Qt::LeftButton);
        QCOMPARE(combo.size(), QSize(253, 36));
        QCOMPARE(popped.count(), 2);
        QCOMPARE(popped.at(0).at(0).toBool(), true);
        QCOMPARE(popped.at(1).at(0).toBool(), false);
    }

    void languageSameChoiceNeedsNoPrompt()
    {
        QWidget window;
        // The window owns the combo and deletes it at the end of the test.
        auto *combo = new CLanguageComboBoxWidget(&window);
        window.show();
        QSignalSpy chosen(combo, &CLanguageComboBoxWidget::signalItemClicked);
        QSignalSpy popped(combo, &CLanguageComboBoxWidget::signalPopup);
        QTest::mousePress(combo->button(), Qt::LeftButton);
        // No text has been set, so row 0 is the current language and pressing it changes nothing.
        QTest::mousePress(combo->popup()->items().at(0), Qt::LeftButton);
        QVERIFY(!openPrompt(window));
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(combo->size(), QSize(253, 36));
        QVERIFY(!combo->button()->isOpen());
        // Collapsed by the item click without a second signalPopup.
        QCOMPARE(popped.count(), 1);
    }

    void languageChoiceCancelled()
    {
        QWidget window;
        auto *combo = new CLanguageComboBoxWidget(&window);
        window.show();
        QSignalSpy chosen(combo, &CLanguageComboBoxWidget::signalItemClicked);
        QTest::mousePress(combo->button(), Qt::LeftButton);
        QTest::mousePress(combo->popup()->items().at(1), Qt::LeftButton);
        CCommonPopupWindow *prompt = openPrompt(window);
        QVERIFY(prompt);
        QCOMPARE(prompt->type(), 6);
        QCOMPARE(prompt->geometry(), QRect(2, 2, 1294, 796));
        // The signal is emitted directly, so the test does not depend on where the button lies on
        // screen.
        emit buttonAt(prompt, false)->signalClicked(); // Cancel
        // No event loop runs here, so objects waiting on deleteLater are deleted by hand before
        // the combo is used again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(combo->button()->text(), kChinese);
        // Opened again to show that the cancelled row did not stay selected and the mark is back
        // on row 0.
        QTest::mousePress(combo->button(), Qt::LeftButton);
        QCOMPARE(combo->popup()->items().at(0)->state(), 2);
        QCOMPARE(combo->popup()->items().at(1)->state(), 0);
    }

    void languageChoiceConfirmed()
    {
        QWidget window;
        auto *combo = new CLanguageComboBoxWidget(&window);
        window.show();
        QSignalSpy chosen(combo, &CLanguageComboBoxWidget::signalItemClicked);
        QTest::mousePress(combo->button(), Qt::LeftButton);
        QTest::mousePress(combo->popup()->items().at(1), Qt::LeftButton);
        CCommonPopupWindow *prompt = openPrompt(window);
        QVERIFY(prompt);
        QCOMPARE(chosen.count(), 0); // only after the user confirms
        emit buttonAt(prompt, true)->signalClicked(); // Confirm
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), kEnglish);
        QCOMPARE(combo->button()->text(), kEnglish);
    }

    void languageUnknownNameShowsTheFirst()
    {
        CLanguageComboBoxWidget combo;
        // English is set first, so that the return to the first language can be told apart from a
        // text that never changed.
        combo.setCurrentText(kEnglish);
        combo.setCurrentText(QStringLiteral("Deutsch"));
        QCOMPARE(combo.button()->text(), kChinese);
        QCOMPARE(combo.size(), QSize(253, 36));
        // Closing a list that is already closed must leave it hidden.
        combo.closePopup();
        QVERIFY(!combo.popup()->isVisibleTo(&combo));
    }
};

QTEST_MAIN(TestComboBoxes)
#include "tst_comboboxes.moc"
