// The flight page: the detail area of the selected game and the parameter tables.
#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/CErrorPopupWindow.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CRadioWidget.h"
#include "CommonWidget/CRightArrowTextButton.h"
#include "GamePage/CFuncWidget.h"
#include "GamePage/CGameContentWidget.h"
#include "GamePage/CGameCoverWidget.h"
#include "GamePage/CGameListWidget.h"
#include "GamePage/CPhoneDashboard.h"
#include "GamePage/CTelemetryParamPopupWindow.h"
#include "GamePage/CTelemetryParamWidget.h"
#include "GamePage/FlightPage.h"
#include "GamePage/games/GameLaunch.h"
#include "GamePage/games/GameListenThread.h"
#include "GamePage/GamePage.h"
#include "GamePage/games/FlightGames.h"
#include "tests/GamePage/GamePageTestEnv.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace kelto::games;

namespace {
// The look is read from the text of the style sheet: a cell is bright if the text holds "0.8)".
// Writing that value differently, even with a blank before the bracket, would turn the result to
// "dim". The order of the cells is kept, so lists can be compared by position.
QStringList looksOf(const QList<CTelemetryParamGridItem *> &cells)
{
    QStringList looks;
    for (CTelemetryParamGridItem *cell : cells)
        looks << (cell->label()->styleSheet().contains("0.8)") ? "bright" : "dim");
    return looks;
}

QStringList times(int n, const QString &look)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << look;
    return list;
}

// The events go straight to the widget, so it need not be shown or lie under the pointer.
// sendEvent() does not take ownership, which is why both events can live on the stack. At the
// release no button is held any more, hence NoButton in the second place.
void choose(CRadioItem *option)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(option, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(option, &release);
}
} // namespace

// Widgets are built on their own or under a plain window and driven through setters and emitted
// signals. Popups are looked up as children of that window.
class TestGameDetail : public QObject
{
    Q_OBJECT

private slots:
    // This runs after every test, also a failed one. The launchers of startUsesTheChosenPath()
    // refer to locals of that test, so they must not stay installed once it has returned.
    void cleanup() { setLaunchersForTesting({}, {}); }

    void pageShowsTheFirstTileUnasked()
    {
        GamePageTestEnv env;
        // The path is stored before the page is built, so it is there when the page looks for its
        // games.
        env.setSetting(customGamePathKey("msfs2024"), "/games/fs2024");
        GamePage page;
        FlightPage *flight = page.flightPage();
        QCOMPARE(flight->gameList()->objectName(), QString("widget_gameList"));
        QCOMPARE(flight->gameContent()->geometry(), QRect(295, 16, 903, 724));
        CFuncWidget *func = flight->gameContent()->func();
        // No tile is clicked here, and the selection may reach the panel only through the event
        // loop, so it is waited for. The cover is then compared directly.
        QTRY_COMPARE(func->phoneDashboard()->gameKey(), QString("msfs2024"));
        QCOMPARE(flight->gameContent()->cover()->radio()->getGameName(), QString("msfs2024"));
    }

    void supportLooksFollowTheGame_data()
    {
        // The last row differs from the first only in case: keys are matched exactly, and an
        // unknown one has no supported parameters.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("look");
        QTest::newRow("msfs2024") << "msfs2024" << "bright";
        QTest::newRow("xplane12") << "xplane12" << "dim";
        QTest::newRow("unknown") << "MSFS2024" << "dim";
    }
    void supportLooksFollowTheGame()
    {
        QFETCH(QString, key);
        QFETCH(QString, look);
        GamePageTestEnv env;
        QWidget window;
        // The window owns the widget, so there is no delete. The window is also where the popup is
        // searched for below.
        auto *func = new CFuncWidget(&window);
        func->setGame(key);
        QCOMPARE(looksOf(func->paramWidget()->items()), times(10, look));
        // The signal is emitted in place of a click, which leaves the button's own mouse handling
        // out of this test.
        emit func->viewButton()->signalClicked();
        auto *popup = window.findChild<CTelemetryParamPopupWindow *>();
        QVERIFY(popup);
        QCOMPARE(popup->geometry(), QRect(2, 2, 1294, 796));
        // The popup shows 20 cells where the panel has 10, and both must follow the game set
        // before the popup was opened.
        QCOMPARE(looksOf(popup->items()), times(20, look));
    }

    void shortFlagListsLeaveCellsDim()
    {
        GamePageTestEnv env;
        CTelemetryParamWidget grid;
        // A grid that was never given flags shows all its cells bright; dim is the result of a
        // list that was set.
        QCOMPARE(looksOf(grid.items()), times(10, "bright"));
        // Three flags for ten cells: the first three follow the list and the seven without a flag
        // count as unsupported, not as left at their bright start.
        grid.setSupportFlags({true, false, true});
        QCOMPARE(looksOf(grid.items()), (QStringList{"bright", "dim", "bright"} + times(7, "dim")));
    }

    void popupClosesEitherWay_data()
    {
        QTest::addColumn<bool>("useOk");
        QTest::newRow("close") << false;
        QTest::newRow("confirm") << true;
    }
    void popupClosesEitherWay()
    {
        QFETCH(bool, useOk);
        GamePageTestEnv env;
        // The popup has no parent and deletes itself, so the test holds it by a QPointer, which
        // turns null when that happens.
        QPointer<CTelemetryParamPopupWindow> popup = new CTelemetryParamPopupWindow;
        popup->show();
        if (useOk)
            emit popup->okButton()->signalClicked();
        else
            emit popup->closeButton()->signalClicked();
        // The deletion may be deferred to the event loop, so it is waited for.
        QTRY_VERIFY(!popup);
    }

    void longParameterNamesAreShortened()
    {
        GamePageTestEnv env;
        // 200 wide letters cannot fit into a cell of 149 pixels in any usual font, so the text has
        // to be cut.
        const QString text(200, QChar('W'));
        CTelemetryParamGridItem cell(QSize(149, 36), text);
        QVERIFY(cell.label()->text().endsWith("..."));
        QFont font("Source Han Sans CN");
        font.setPixelSize(14);
        // The shortened text, its dots included, must fit into 149 - 16 = 133 pixels. The measure
        // holds only if this font has the family and size the cell uses, so a change there has to
        // be repeated here.
        QVERIFY(QFontMetrics(font).horizontalAdvance(cell.label()->text()) <= 149 - 16);
    }

    void legendSizeFollowsTheLanguage()
    {
        GamePageTestEnv env;
        QWidget parent;
        CSupportOptionBar small(0, &parent);
        // A size of 500 by 50 is asked for and must not stick; the checks below expect the bar's
        // own size.
        small.setGeometry(0, 0, 500, 50); // its own size holds
        CSupportOptionBar large(1);
        // The expected widths depend on the language in force, so the test passes in either: the
        // small bar is 176 pixels wide in English and 96 otherwise, and the height stays 18.
        const bool english = GlobalI18n::instance()->language() == 1;
        QCOMPARE(small.size(), english ? QSize(176, 18) : QSize(96, 18));
        QCOMPARE(large.size(), english ? QSize(222, 20) : QSize(118, 20));
    }

    void startUsesTheChosenPath()
    {
        GamePageTestEnv env;
        QStringList urls;
        QStringList started;
        // The fakes record what they are asked for and report success, so no program or URL
        // handler is started on the test machine.
        setLaunchersForTesting(
            [&](const QUrl &url) {
                urls << url.toString();
                return true;
            },
            [&](const QString &program) {
                started << program;
                return true;
            });
        QWidget window;
        auto *cover = new CGameCoverWidget(&window);
        // Both paths are given, so the radio choice alone decides which launcher is called.
        cover->setGame("msfs2024", "/games/fs2024/FlightSimulator2024.exe", "steam://rungameid/2537590");
        choose(cover->radio()->steamOption());
        cover->slotOnStartGameButtonClicked();
        QCOMPARE(urls, QStringList{"steam://rungameid/2537590"});
        // The other launcher must stay untouched; a start by both ways would run the game twice.
        QVERIFY(started.isEmpty());
        choose(cover->radio()->customOption());
        cover->slotOnStartGameButtonClicked();
        QCOMPARE(started, QStringList{"/games/fs2024/FlightSimulator2024.exe"});
        // Each successful start adds a watch under the cover, so two starts leave two of them,
        // even for the same game.
        QCOMPARE(cover->findChildren<GameListenThread *>().size(), 2);
        QVERIFY(!window.findChild<CStartGameErrorPopupWindow *>());
    }

    void startWithoutAPathShowsTheError()
    {
        GamePageTestEnv env;
        // Both launchers would succeed, so the error can only come from the missing path.
        setLaunchersForTesting([](const QUrl &) { return true; }, [](const QString &) { return true; });
        QWidget window;
        auto *cover = new CGameCoverWidget(&window);
        cover->setGame("xplane11", "", "");
        choose(cover->radio()->steamOption());
        cover->slotOnStartGameButtonClicked();
        auto *popup = window.findChild<CStartGameErrorPopupWindow *>();
        QVERIFY(popup);
        QCOMPARE(popup->geometry(), QRect(2, 2, 1294, 796));
        // A failed start must leave no watch behind, as it would report the exit of a game that
        // never ran.
        QVERIFY(cover->findChildren<GameListenThread *>().isEmpty());
    }
};

// The widgets need a full QApplication, hence QTEST_MAIN and not the guiless form.
QTEST_MAIN(TestGameDetail)
#include "tst_gamedetail.moc"
