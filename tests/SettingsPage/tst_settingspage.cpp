// The settings page: its links per language, the WeChat QR picture, the
// language list that a press elsewhere closes, the feedback entry with and
// without a signed-in user, the overlay types, and the update block.
#include "SettingsPage/CAppUpdateWidget.h"
#include "SettingsPage/CLanguageWidget.h"
#include "SettingsPage/CSettingScrollWidget.h"
#include "SettingsPage/CSoftwareUpdateWidget.h"
#include "SettingsPage/CTopBlurWindow.h"
#include "SettingsPage/SettingsPage.h"
#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CIconButton.h"
#include "CommonWidget/CLanguageComboBox.h"
#include "CommonWidget/CSoftwareUpdateButton.h"
#include "CommonWidget/CVersionTipWidget.h"
#include "core/AppConstants.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/support/SettingsFiles.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds an update entry for display tests: the uid ends the address, the notes are fixed and the
// last field stays empty.
SoftwareUpdateInfo update(const QString &uid, const QString &name, const QString &to)
{
    return SoftwareUpdateInfo{QStringLiteral("http://127.0.0.1:9/") + uid, to, QStringLiteral("notes"), uid, name, {}};
}

// Stores name and number under two keys made from the uid. Call it after useLanguage(), which
// resets the configuration and registers the file written here.
void setVersion(const QString &uid, const QString &name, const QString &number)
{
    ConfigManager::instance()->setValue(kelto::settings::kAppVersionInfo, kelto::settings::versionNameKey(uid), name);
    ConfigManager::instance()->setValue(kelto::settings::kAppVersionInfo, kelto::settings::versionNumberKey(uid), number);
}
} // namespace

// Builds the page in a chosen language and steers it by mouse presses, direct slot calls and
// signals on the shared SignalRelay. Tests that expect popups or overlays put the page in a plain
// QWidget and search that window's children.
class TestSettingsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<kelto::test::WidgetTestEnv> m_env;

    // Starts a test, or a second language within one, with a reset configuration and a new
    // environment. Values stored earlier must be written again after this call.
    void useLanguage(int language)
    {
        ConfigManager::instance()->resetForTesting();
        m_env.reset(); // before the next one: it ends the translation service
        m_env = std::make_unique<kelto::test::WidgetTestEnv>(language);
        kelto::test::registerSettingsFiles(
            {kelto::settings::kAppVersionInfo, kelto::settings::kUserInfo, kelto::settings::kAppSettingInfo});
    }

private slots:
    void cleanup()
    {
        ConfigManager::instance()->resetForTesting();
        m_env.reset();
    }

    // Both languages give six icons, but the WeChat icon exists only in the second case. Types 6
    // to 11 have a link; 12, just past the end, and 3 must give an empty one.
    void linksFollowTheLanguage()
    {
        useLanguage(1);
        SettingsPage english;
        QVERIFY(!english.wechatIcon());
        QCOMPARE(english.linkIcons().size(), 6);
        for (int type = 6; type <= 11; ++type)
            QVERIFY(!SettingsPage::linkOf(type).isEmpty());
        QVERIFY(SettingsPage::linkOf(3).isEmpty());
        QVERIFY(SettingsPage::linkOf(12).isEmpty());

        useLanguage(0);
        SettingsPage chinese;
        QVERIFY(chinese.wechatIcon());
        QCOMPARE(chinese.linkIcons().indexOf(chinese.wechatIcon()), 3);
        QCOMPARE(chinese.linkIcons().at(0)->geometry(), QRect(724, 640, 36, 36));
        // Icons are 78 pixels apart from left edge to left edge, so the sixth starts at 724 + 390
        // = 1114.
        QCOMPARE(chinese.linkIcons().at(5)->geometry(), QRect(724 + 78 * 5, 640, 36, 36));
    }

    // A press on the WeChat icon shows the picture, a second press keeps
    // it; only its close mark hides it.
    void wechatPictureOpensAndCloses()
    {
        useLanguage(0);
        SettingsPage page;
        // isVisible() is true only when the parents are shown too, so the page has to be shown
        // before the picture's state can be checked.
        page.show();
        QVERIFY(!page.wechatQRCode()->isVisible());
        QTest::mousePress(page.wechatIcon(), Qt::LeftButton);
        QVERIFY(page.isQRCodeShown());
        QVERIFY(page.wechatQRCode()->isVisible());
        // Guards against a toggle: after the second press the picture must still be there.
        QTest::mousePress(page.wechatIcon(), Qt::LeftButton);
        QVERIFY(page.wechatQRCode()->isVisible());
        QTest::mousePress(page.wechatQRCode()->closeMark(), Qt::LeftButton);
        QVERIFY(!page.isQRCodeShown());
        QVERIFY(!page.wechatQRCode()->isVisible());
    }

    void pressElsewhereClosesTheLanguageList()
    {
        useLanguage(0);
        SettingsPage page;
        page.show();
        CLanguageComboBoxWidget *combo = page.scrollWidget()->languageWidget()->comboBox();
        combo->slotOnPopup(true);
        QVERIFY(combo->popup()->isVisible());
        // The two points lie on either side of the rule: a press at (150, 400) leaves the list
        // open, one at (900, 100) closes it. The list is opened by its slot, so no earlier mouse
        // press is involved.
        emit SignalRelay::instance()->signalClosePopup(QPoint(150, 400));
        QVERIFY(combo->popup()->isVisible());
        emit SignalRelay::instance()->signalClosePopup(QPoint(900, 100));
        QVERIFY(!combo->popup()->isVisible());
    }

    // Without a token the feedback button offers only the login; confirming
    // asks for the login popup and opens no form.
    void feedbackNeedsASignedInUser()
    {
        useLanguage(0);
        QWidget window;
        // The window owns the page, and the hint and overlay are searched for among the window's
        // children.
        auto *page = new SettingsPage(&window);
        QSignalSpy login(SignalRelay::instance(), SIGNAL(signalLoginAccount()));
        page->slotOnFeedbackClicked();
        auto *hint = window.findChild<CCommonPopupWindow *>();
        QVERIFY(hint);
        QCOMPARE(hint->type(), 0);
        QVERIFY(window.findChildren<CTopBlurWindow *>().isEmpty());
        // Confirming must emit the login signal once and still leave the window without an
        // overlay.
        hint->slotOnOk();
        QCOMPARE(login.size(), 1);
        QVERIFY(window.findChildren<CTopBlurWindow *>().isEmpty());

        // The same page is used again: the token has to be looked up at the click, not remembered
        // from when the page was built.
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, "Info/token", "a-token");
        page->slotOnFeedbackClicked();
        auto *overlay = window.findChild<CTopBlurWindow *>();
        QVERIFY(overlay);
        QCOMPARE(overlay->type(), int(CTopBlurWindow::Feedback));
        QVERIFY(overlay->feedbackWidget());
        QCOMPARE(overlay->geometry(), QRect(2, 2, 1294, 796));
    }

    void overlayOfAnotherTypeIsEmpty()
    {
        useLanguage(0);
        QWidget window;
        // Type 2 is neither the update nor the feedback overlay, so both accessors return null.
        QPointer<CTopBlurWindow> overlay = new CTopBlurWindow(2, &window);
        QVERIFY(!overlay->updateWidget() && !overlay->feedbackWidget());
        // Must be harmless without an update widget: the call may neither dereference the null
        // widget nor create children.
        overlay->setUpdateInfo({{AppConstants::kAppUid, update(AppConstants::kAppUid, "1.7", "1.7.0")}});
        QVERIFY(overlay->findChildren<QWidget *>().isEmpty());
        QCOMPARE(overlay->size(), QSize(1294, 796));
    }

    // An empty map: already latest, the update button does not react.
    // Updates: the text names the program's own update, the tip lists every
    // row (program first) and the button opens one dialog at a time.
    void updateBlockFollowsTheCheck()
    {
        useLanguage(0);
        // Stored before the page is built, because the installed label and tip are checked
        // straight after construction, with no signal in between.
        setVersion(AppConstants::kAppUid, "Kelto Lumra", "1.6.9");
        setVersion("com.kelto.plugin.alpha", "Alpha", "V1.0");
        QWidget window;
        auto *page = new SettingsPage(&window);
        CSoftwareUpdateWidget *block = page->scrollWidget()->softwareUpdateWidget();
        QVERIFY(block->installedVersionLabel()->text().contains("V1.6.9"));
        // The numbers pass through the display form: 1.6.9 gains a V, while V1.0 keeps the one it
        // has.
        QCOMPARE(block->installedVersionTip()->notes(), QStringList({"Kelto Lumra   V1.6.9", "Alpha   V1.0"}));
        QCOMPARE(block->installedVersionTip()->parentWidget(), page);
        // The tip's parent is the page and not the block, so its x is in page coordinates: 16, the
        // label's preferred width, then 25.
        QCOMPARE(block->installedVersionTip()->x(),
                 16 + block->installedVersionLabel()->sizeHint().width() + 25);

        emit SignalRelay::instance()->signalSoftwareUpdateInfo({});
        QCOMPARE(block->newVersionLabel()->text(), GlobalI18n::instance()->tr("KeltoLumra_SoftUpdateWidget_Label_AlreadyLatest"));
        // Emits the button's signal directly, so the handler itself has to refuse when there is
        // nothing to update, however the button looks.
        emit block->updateButton()->signalClicked();
        QVERIFY(window.findChildren<CTopBlurWindow *>().isEmpty());

        // QMap orders entries by key, so the order written here has no effect on the rows expected
        // below.
        QMap<QString, SoftwareUpdateInfo> map{
            {"com.kelto.plugin.alpha", update("com.kelto.plugin.alpha", "Alpha", "1.1")},
            {AppConstants::kAppUid, update(AppConstants::kAppUid, "Lumra 1.7", "1.7.0")}};
        emit SignalRelay::instance()->signalSoftwareUpdateInfo(map);
        QVERIFY(block->newVersionLabel()->text().contains("1.7.0"));
        // A row joins the name from the update entry with the stored and the offered number:
        // "Lumra 1.7" replaces the stored "Kelto Lumra", and 1.6.9 becomes V1.6.9 → V1.7.0.
        QCOMPARE(block->newVersionTip()->notes(),
                 QStringList({"Lumra 1.7   V1.6.9 → V1.7.0", "Alpha   V1.0 → V1.1"}));
        // The second call comes while the first dialog is still open and must not add another.
        block->slotOnSoftwareUpdateButtonClicked();
        block->slotOnSoftwareUpdateButtonClicked();
        QCOMPARE(window.findChildren<CTopBlurWindow *>().size(), 1);
        QCOMPARE(window.findChild<CTopBlurWindow *>()->type(), int(CTopBlurWindow::Update));

        // The map is not empty but lacks the program's own uid, and the tip must be hidden.
        // isVisibleTo(page) asks whether it would show if the page did, which works although the
        // page was never shown.
        emit SignalRelay::instance()->signalSoftwareUpdateInfo({{"com.kelto.plugin.alpha", map.first()}});
        QVERIFY(!block->newVersionTip()->isVisibleTo(page));
    }

    // Each row pins one rule: the check for V is case-sensitive, so v2.0 becomes Vv2.0; outer
    // blanks go before the V is added; and an empty number stays empty instead of becoming a lone
    // V.
    void displayVersion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "1.6.9" << "V1.6.9";
        QTest::newRow("with V") << "V2.0" << "V2.0";
        QTest::newRow("lower v gets one") << "v2.0" << "Vv2.0";
        QTest::newRow("blanks") << "  3.1 " << "V3.1";
        QTest::newRow("empty") << "" << "";
    }
    void displayVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(CSoftwareUpdateWidget::displayVersion(stored), shown);
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
