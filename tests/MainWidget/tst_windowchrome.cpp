// The main window's chrome: the title bar's network warning against the
// stand-in going down and up, the small avatar and its popup, the left bar's
// selection and looks, and the device popup's rows.
#include "MainWidget/CAvatarWidgets.h"
#include "MainWidget/CDevicePopupWidget.h"
#include "MainWidget/CLeftSideBar.h"
#include "MainWidget/CTitleBar.h"
#include "CommonWidget/CCommonButtonWidgetB.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/NetworkChecker.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/SettingsFiles.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

namespace {


// Drives the real widgets with synthetic presses, direct slot calls and relay signals, then
// compares their hidden state, geometry, style sheets and spied signals. Each test builds its own
// widgets, but ConfigManager and SignalRelay are singletons that outlive them, so the tests that
// depend on account data hold an AccountEnv, which resets the settings before and after. Spies are
// created before the action they count, because a QSignalSpy records only what is emitted during
// its lifetime. Only the drag test shows its window; the others work on widgets that were never on
// screen.
kelto::var::PluginInfo device(const QString &uid)
{
    kelto::var::PluginInfo info;
    info.pluginUID = uid;
    info.pluginName = uid.section('.', -1);
    return info;
}

// Gives a test its own settings and application folder for as long as it lives. Without logIn() no
// token is written, which is the state the login request test needs.
struct AccountEnv
{
    // The member dir is built before this body runs, so the test folder exists by the time the
    // settings file is registered.
    AccountEnv()
    {
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kUserInfo});
    }
    // Runs before dir is destroyed, so the settings are dropped while their folder is still there.
    ~AccountEnv() { ConfigManager::instance()->resetForTesting(); }
    // Writes the account data but emits nothing; a caller that wants existing widgets to pick it
    // up emits signalUpdateUserInfo afterwards. A failed QVERIFY here leaves only this helper, not
    // the calling test.
    void logIn()
    {
        ConfigManager *config = ConfigManager::instance();
        config->setValue(kelto::settings::kUserInfo, "Info/token", "token-1");
        config->setValue(kelto::settings::kUserInfo, "Info/name", "Mia");
        config->setValue(kelto::settings::kUserInfo, "Info/date", "2024-05-01");
        QVERIFY(kelto::test::writeAll(dir.filePath("config/avatar.png"), kelto::test::pngBytes(8, 8, Qt::red)));
    }
    kelto::test::TestAppDir dir;
};

} // namespace

// QtTest runs the private slots in declaration order, with initTestCase() once before the others.
class TestWindowChrome : public QObject
{
    Q_OBJECT

private slots:
    // Both defaults point at the local machine and are set before the first CTitleBar exists, so a
    // bar built without its own probe address does not start with a real one.
    void initTestCase()
    {
        GlobalI18n::setTranslationBaseUrlForTesting("http://127.0.0.1:9");
        NetworkChecker::setDefaultProbeUrlsForTesting({"http://127.0.0.1:9/probe"});
    }

    // The warning shows only after three failed probe passes in a row and
    // goes at the first pass that reaches the stand-in again.
    void networkWarningFollowsTheStandIn()
    {
        StandInServer server;
        QVERIFY(server.listen());
        QWidget window;
        auto *bar = new CTitleBar(&window);
        NetworkChecker *checker = bar->networkChecker();
        checker->setProbeUrlsForTesting({server.url("/probe")});
        // Runs exactly one probe pass. The check finishes in the event loop, so waiting for it
        // keeps passes from overlapping and lets the test count them one by one.
        auto sweep = [checker] {
            checker->checkNetwork();
            QTRY_VERIFY_WITH_TIMEOUT(!checker->isChecking(), 10000);
        };
        // isHidden() reads the widget's own hide flag. isVisible() would be false throughout,
        // because the parent window is never shown.
        QVERIFY(bar->networkWarning()->isHidden());
        // Down: the stand-in answers 404.
        sweep();
        // The second failure is still one short of the limit, so the warning must stay hidden
        // until the next pass.
        sweep();
        QVERIFY(bar->networkWarning()->isHidden());
        sweep();
        QVERIFY(!bar->networkWarning()->isHidden());
        // Up again.
        server.setReply("GET", "/probe", ScriptedReply::bytes("ok", "text/plain"));
        sweep();
        QVERIFY(bar->networkWarning()->isHidden());
    }

    void smallAvatarWithoutAccountAsksForLogin()
    {
        AccountEnv env;
        QWidget window;
        auto *bar = new CTitleBar(&window);
        QSignalSpy login(SignalRelay::instance(), &SignalRelay::signalLoginAccount);
        QTest::mousePress(bar->smallAvatar(), Qt::LeftButton);
        QCOMPARE(login.count(), 1);
        QVERIFY(bar->avatarPopup()->isHidden());
    }

    // With an account the first click opens the popup with the account's
    // texts, a second closes it; a press elsewhere closes it too, a press on
    // the avatar or the popup does not.
    void avatarPopupOpensClosesAndActs()
    {
        AccountEnv env;
        env.logIn();
        QWidget window;
        window.resize(1298, 800);
        auto *bar = new CTitleBar(&window);
        CAvatarPopupWidget *popup = bar->avatarPopup();
        // As a child of the window rather than of the bar, the popup is not clipped to the bar,
        // and its geometry is in window coordinates.
        QCOMPARE(popup->parentWidget(), &window);
        QCOMPARE(popup->geometry(), QRect(995, 46, 245, 114));

        emit SignalRelay::instance()->signalUpdateUserInfo();
        QVERIFY(bar->smallAvatar()->isLoggedIn());
        QVERIFY(!bar->smallAvatar()->avatar().isNull());

        QSignalSpy login(SignalRelay::instance(), &SignalRelay::signalLoginAccount);
        bar->slotOnSmallAvatarClicked();
        QVERIFY(!popup->isHidden());
        QCOMPARE(login.count(), 0);
        QCOMPARE(popup->userNameLabel()->text(), QString("Mia"));
        // Only the date and the space after it are compared; the text that follows is left open.
        QVERIFY(popup->joinTimeLabel()->text().startsWith("2024-05-01 "));
        bar->slotOnSmallAvatarClicked();
        QVERIFY(popup->isHidden());

        // The popup spans x 995 to 1239 and y 46 to 159. The point (1100, 60) lies inside it,
        // while (1110, 20) lies above it and is spared only because it hits the avatar.
        bar->slotOnSmallAvatarClicked();
        emit SignalRelay::instance()->signalClosePopup(QPoint(1100, 60)); // on the popup
        emit SignalRelay::instance()->signalClosePopup(QPoint(1110, 20)); // on the avatar
        QVERIFY(!popup->isHidden());
        emit SignalRelay::instance()->signalClosePopup(QPoint(600, 400));
        QVERIFY(popup->isHidden());

        QSignalSpy switched(SignalRelay::instance(), &SignalRelay::signalSwitchAccount);
        QSignalSpy loggedOut(SignalRelay::instance(), &SignalRelay::signalLoggedOut);
        bar->slotOnSmallAvatarClicked();
        QTest::mousePress(popup->switchAccountButton(), Qt::LeftButton);
        QCOMPARE(switched.count(), 1);
        QVERIFY(popup->isHidden());
        // Switching the account closed the popup, so it has to be opened again before the logout
        // button is pressed.
        bar->slotOnSmallAvatarClicked();
        QTest::mousePress(popup->logoutButton(), Qt::LeftButton);
        QCOMPARE(loggedOut.count(), 1);
        QVERIFY(popup->isHidden());

        // Logged out again: the default figure, no ring.
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, "Info/token", QString());
        // Only the token was cleared; the name, date and picture file are still there, so the
        // token alone decides whether the avatar counts as logged in.
        emit SignalRelay::instance()->signalUpdateUserInfo();
        QVERIFY(!bar->smallAvatar()->isLoggedIn());
    }

    void titleBarButtons()
    {
        QWidget window;
        auto *bar = new CTitleBar(&window);
        QSignalSpy minimize(bar, &CTitleBar::signalMinimize);
        QSignalSpy close(bar, &CTitleBar::signalClose);
        QTest::mouseClick(bar->minimizeButton(), Qt::LeftButton);
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        QCOMPARE(minimize.count(), 1);
        QCOMPARE(close.count(), 1);
        // Minimize covers x 1184 to 1227 and close starts at 1229, which leaves a gap of one
        // pixel.
        QCOMPARE(bar->minimizeButton()->geometry(), QRect(1184, 1, 44, 46));
        QCOMPARE(bar->closeButton()->geometry(), QRect(1229, 1, 44, 46));
    }

    // Where the platform offers no system move (offscreen), pressing on
    // the bar and moving the mouse moves the window; a press on the small
    // avatar never starts a drag.
    void dragMovesTheWindow()
    {
        QWidget window;
        window.resize(1298, 800);
        auto *bar = new CTitleBar(&window);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Read back instead of assuming (100, 100), since a window system may place the window
        // elsewhere.
        const QPoint start = window.pos();
        // The press goes to the given widget in its own coordinates, the move and release to the
        // bar. The global point is fixed before anything moves, so both later events refer to the
        // same screen position.
        auto drag = [bar](QWidget *pressed, const QPoint &at, const QPoint &by) {
            const QPoint global = pressed->mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(pressed, &press);
            // A move event names no button as its cause; the held left button appears only in the
            // buttons state.
            QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(global + by), global + by, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &move);
            // The local position is mapped again because the window may have moved by now. After a
            // full drag by (40, 25) it is back at the point that was pressed.
            QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(global + by), global + by,
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &release);
        };
        QSignalSpy closePopups(SignalRelay::instance(), &SignalRelay::signalClosePopup);
        drag(bar, QPoint(600, 20), QPoint(40, 25));
        QCOMPARE(window.pos(), start + QPoint(40, 25));
        QCOMPARE(closePopups.count(), 1); // the drag's press still closes popups
        // The press is sent to the bar itself, so the bar has to recognise the avatar by position.
        // The expected place is unchanged from the first drag.
        drag(bar, QPoint(1110, 20), QPoint(40, 25)); // on the avatar
        QCOMPARE(window.pos(), start + QPoint(40, 25));
    }

    // A press selects its button before anyone reacts, then tells the
    // window, then lets popups close with the press in the button's own
    // coordinates; hovering never takes the selected look away.
    void leftBarSelection()
    {
        CLeftSideBar bar;
        QStringList order;
        // Starts at -1 so that a signal that never arrives cannot pass for a selection of button
        // 3.
        int selectedWhenTold = -1;
        connect(&bar, &CLeftSideBar::signalClicked, &bar, [&](int index) {
            order << "clicked";
            // Read inside the slot, since after the press it would no longer show whether the
            // selection came before the signal.
            selectedWhenTold = bar.selectedIndex();
            QCOMPARE(index, 3);
        });
        QPoint popupPos;
        auto closer = connect(SignalRelay::instance(), &SignalRelay::signalClosePopup, &bar, [&](QPoint pos) {
            order << "closePopup";
            popupPos = pos;
        });
        QTest::mousePress(bar.button(3), Qt::LeftButton, {}, QPoint(10, 20));
        // The relay outlives this test, and later emissions must not add to the recorded order.
        disconnect(closer);
        QCOMPARE(order, (QStringList{"clicked", "closePopup"}));
        QCOMPARE(selectedWhenTold, 3);
        QCOMPARE(popupPos, QPoint(10, 20));

        // Button 3 is selected and button 0 is not, so these two sheets serve as the references
        // for the hover checks and the final reset.
        const QString selectedSheet = bar.button(3)->styleSheet();
        const QString normalSheet = bar.button(0)->styleSheet();
        QVERIFY(selectedSheet.contains("#FF5500"));
        QEvent enter(QEvent::HoverEnter);
        QEvent leave(QEvent::HoverLeave);
        QCoreApplication::sendEvent(bar.button(3), &enter);
        QCOMPARE(bar.button(3)->styleSheet(), selectedSheet);
        QCoreApplication::sendEvent(bar.button(0), &enter);
        QVERIFY(bar.button(0)->styleSheet().contains("hover"));
        QCoreApplication::sendEvent(bar.button(0), &leave);
        QCOMPARE(bar.button(0)->styleSheet(), normalSheet);
        QCOMPARE(bar.button(3)->styleSheet(), selectedSheet);

        bar.setSelectedIndex(7); // no button: all normal
        for (int i = 0; i < 5; ++i)
            QCOMPARE(bar.button(i)->styleSheet(), normalSheet);
    }

    void devicePopupRows()
    {
        CDevicePopupWidget popup;
        QCOMPARE(popup.size(), QSize(173, 123));
        popup.setDeviceList({device("com.kelto.a"), device("com.kelto.b"), device("com.kelto.c")}, "com.kelto.b");
        // Rows are 48 high and start at y 12. Three rows end at 156, the device-list row follows
        // 16 lower at 172 and ends at 220, and 12 more give 232.
        QCOMPARE(popup.height(), 232);
        QCOMPARE(popup.deviceListRow()->geometry(), QRect(1, 172, 171, 48));
        QList<CDevicePopupItem *> rows = popup.deviceRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(2)->geometry(), QRect(1, 108, 171, 48));
        QVERIFY(!rows.at(0)->isSelected() && rows.at(1)->isSelected() && !rows.at(2)->isSelected());
        QCOMPARE(rows.at(0)->nameLabel()->toolTip(), QString("a"));

        // The selected row keeps its look while the pointer passes over it.
        const QString selectedSheet = rows.at(1)->nameLabel()->styleSheet();
        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(rows.at(1), &enter);
        QCoreApplication::sendEvent(rows.at(1), &leave);
        QCOMPARE(rows.at(1)->nameLabel()->styleSheet(), selectedSheet);

        QSignalSpy clicked(&popup, &CDevicePopupWidget::signalItemClicked);
        // Pressing a row reports its uid and moves the selection from the second row to the third.
        // The device-list row reports an empty uid and leaves that selection alone.
        QTest::mousePress(rows.at(2), Qt::LeftButton);
        QTest::mousePress(popup.deviceListRow(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(0).at(0).toString(), QString("com.kelto.c"));
        QCOMPARE(clicked.at(1).at(0).toString(), QString());
        QVERIFY(!rows.at(1)->isSelected() && rows.at(2)->isSelected());

        // A new list replaces the rows; none: only the device-list row.
        popup.setDeviceList({}, QString());
        // The same sum without rows: 12 + 16 + 48 + 12 = 88. The pointers in rows belong to the
        // replaced list, so the rows are fetched anew.
        QCOMPARE(popup.height(), 88);
        QCOMPARE(popup.deviceRows().size(), 0);
    }
};

// Creates the QApplication that widgets need before running the slots. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestWindowChrome)
#include "tst_windowchrome.moc"
