/*
 * Popups are built by type, their buttons' signals are emitted directly, and the resulting
 * signals, their order and the popup's deletion are checked. A close runs from the button through
 * the popup's own signals, and for one type through the SignalRelay hub as well, to a deferred
 * delete. Tests therefore hold such popups in a QPointer and send the delete events themselves.
 * One WidgetTestEnv lives from initTestCase to cleanupTestCase, around the widgets of all tests.
 */
#include "tests/CommonWidget/WidgetTestEnv.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CErrorPopupWindow.h"
#include "CommonWidget/CImageCropperPopupWindow.h"
#include "CommonWidget/COkCancelButton.h"
#include "core/SignalRelay.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Records the order in which the popup's and the hub's signals arrive.
struct SignalLog
{
    QStringList events;
    // The lambdas keep a pointer to this log, so it must stay where it is for as long as the popup
    // can signal.
    void watch(CCommonPopupWindow *popup)
    {
        QObject::connect(popup, &CCommonPopupWindow::signalOK, [this] { events << "ok"; });
        QObject::connect(popup, &CCommonPopupWindow::signalClose, [this] { events << "close"; });
    }
};

} // namespace

class TestPopupWindows : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that it can be released in cleanupTestCase, not just when the test object
    // is destroyed.
    std::unique_ptr<kelto::test::WidgetTestEnv> m_env;
    // Filled by a connection that lasts for the whole run. init empties it before each data row,
    // so a count belongs to that row alone.
    QStringList m_hubEvents;

    // Confirm lies right of Cancel on the two-button panel; alone it is centred.
    static COkCancelButton *confirmOf(QWidget *popup)
    {
        COkCancelButton *right = nullptr;
        for (COkCancelButton *b : popup->findChildren<COkCancelButton *>()) {
            if (!right || b->x() > right->x())
                right = b;
        }
        return right;
    }
    // Returns null when there are fewer than two buttons: a lone button is Confirm, not Cancel.
    static COkCancelButton *cancelOf(QWidget *popup)
    {
        const auto buttons = popup->findChildren<COkCancelButton *>();
        if (buttons.size() < 2)
            return nullptr;
        return buttons.at(0)->x() < buttons.at(1)->x() ? buttons.at(0) : buttons.at(1);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<kelto::test::WidgetTestEnv>();
        connect(SignalRelay::instance(), &SignalRelay::signalTokenInvalid, this, [this] { m_hubEvents << "token"; });
    }
    void init() { m_hubEvents.clear(); }
    void cleanupTestCase() { m_env.reset(); }

    void closePaths_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path"); // ok, cancel, close
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("tokenInvalid");
        for (int type : {0, 1, 2, 3}) {
            QTest::addRow("type %d confirm", type) << type << "ok" << QStringList{"ok", "close"} << false;
            QTest::addRow("type %d close", type) << type << "close" << QStringList{"close"} << false;
        }
        QTest::newRow("type 6 confirm") << 6 << "ok" << QStringList{"ok", "close"} << false;
        QTest::newRow("type 6 cancel") << 6 << "cancel" << QStringList{"close"} << false;
        QTest::newRow("type 6 close") << 6 << "close" << QStringList{"close"} << false;
        // Type 7 reports the invalid token on both ways out, always before close, so a listener to
        // close can rely on the token signal having been sent. Confirm puts ok in front of both.
        QTest::newRow("type 7 confirm") << 7 << "ok" << QStringList{"ok", "token", "close"} << true;
        QTest::newRow("type 7 close") << 7 << "close" << QStringList{"token", "close"} << true;
        // Type 4 has no confirm or cancel button, so close is its one way out; the unknown type 99
        // must close as well.
        QTest::newRow("type 4 close") << 4 << "close" << QStringList{"close"} << false;
        QTest::newRow("type 99 close") << 99 << "close" << QStringList{"close"} << false;
    }

    // Which signals, in which order; the popup is gone after the close.
    void closePaths()
    {
        QFETCH(int, type);
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        QFETCH(bool, tokenInvalid);

        QWidget window;
        window.setFixedSize(1298, 800);
        QPointer<CCommonPopupWindow> popup = new CCommonPopupWindow(type, &window);
        // Checked before setGeometry, so the popup has to arrive at this size by itself. Placed at
        // 2,2 it leaves 2 px on each side of the 1298 x 800 window.
        QCOMPARE(popup->size(), QSize(1294, 796));
        SignalLog log;
        log.watch(popup);
        // This log sees the hub and the popup in one list, which is what shows their order. With
        // the popup as context the connection ends with it, so the hub keeps no reference to this
        // row's log.
        connect(SignalRelay::instance(), &SignalRelay::signalTokenInvalid, popup,
                [&log] { log.events << "token"; });
        popup->setGeometry(2, 2, 1294, 796);
        popup->show();

        if (path == "ok") {
            emit confirmOf(popup)->signalClicked();
        } else if (path == "cancel") {
            emit cancelOf(popup)->signalClicked();
        } else {
            auto *close = popup->findChild<CCloseButton *>();
            QVERIFY(close);
            emit close->signalClicked();
            // A second press before the deferred delete reports nothing more.
            emit close->signalClicked();
        }
        // The slots run directly inside emit, so the list is complete without an event loop.
        QCOMPARE(log.events, expected);
        QCOMPARE(m_hubEvents.count("token"), tokenInvalid ? 1 : 0);
        QVERIFY(popup); // deletion is deferred
        QVERIFY(!popup->isVisible());
        // deleteLater waits for an event loop to take over, which does not happen within a test
        // function; sending the posted delete events carries it out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(popup.isNull());
    }

    // Types without content, here 4, 5 and -1, have no text and no confirm button but still get a
    // close button, or they could not be dismissed.
    void contentPerType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::newRow("0") << 0 << 2 << 1 << "KeltoLumra_CommonPopup_Hint_Feedback";
        QTest::newRow("1") << 1 << 2 << 1 << "KeltoLumra_CommonPopup_Hint_GameStart";
        QTest::newRow("2") << 2 << 2 << 1 << "KeltoLumra_CommonPopup_Title_UserAvatarRevise";
        QTest::newRow("3") << 3 << 2 << 1 << "KeltoLumra_CommonPopup_Title_UserNameRevise";
        QTest::newRow("6") << 6 << 2 << 2 << "KeltoLumra_CommonPopup_Title_LangSwitch";
        QTest::newRow("7") << 7 << 2 << 1 << "KeltoLumra_CommonPopup_Hint_TokenInvalidTitle";
        QTest::newRow("4") << 4 << 0 << 0 << "";
        QTest::newRow("5") << 5 << 0 << 0 << "";
        QTest::newRow("-1") << -1 << 0 << 0 << "";
    }

    void contentPerType()
    {
        QFETCH(int, type);
        QFETCH(int, labels);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        CCommonPopupWindow popup(type);
        // The close button's own image label is not a text label.
        QList<QLabel *> texts;
        for (QLabel *label : popup.findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts << label;
        }
        QCOMPARE(texts.size(), labels);
        QCOMPARE(popup.findChildren<COkCancelButton *>().size(), buttons);
        QVERIFY(popup.findChild<CCloseButton *>());
        // Takes the first text label in child order as the title, so creating the hint before the
        // title would break this check. Comparing with the translation keeps it independent of the
        // language.
        if (!title.isEmpty())
            QCOMPARE(texts.at(0)->text(), GlobalI18n::instance()->tr(title));
    }

    void scanConfigGameKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("p3d") << "p3d" << "Prepare 3D v5 ";
        QTest::newRow("msfs2024") << "msfs2024" << "MSFS 2024 ";
        // A key without a known name still adds the blank, so the full text starts with a space.
        QTest::newRow("unknown") << "dcs" << " ";
    }

    void scanConfigGameKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, text); // the game's name and a blank, before the translated text
        CScanConfigErrorPopupWindow popup;
        const QString notSupported = GlobalI18n::instance()->tr("KeltoLumra_CommonPopup_Hint_TelemetryNotSupport");
        // Before a key is set there is no prefix at all, not even the blank.
        QCOMPARE(popup.text(), notSupported);
        popup.setGameKey(key);
        QCOMPARE(popup.text(), text + notSupported);
    }

    void errorPopupConfirm()
    {
        // Created on the heap because confirming makes the popup delete itself; an object on the
        // stack would be destroyed twice.
        QPointer<CStartGameErrorPopupWindow> popup = new CStartGameErrorPopupWindow;
        QStringList events;
        connect(popup, &CErrorPopupWindow::signalOK, [&] { events << "ok"; });
        connect(popup, &CErrorPopupWindow::signalClose, [&] { events << "close"; });
        QCOMPARE(popup->text(), GlobalI18n::instance()->tr("KeltoLumra_CommonPopup_Hint_GamePathErr"));
        emit popup->findChild<COkCancelButton *>()->signalClicked();
        QCOMPARE(events, (QStringList{"ok", "close"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(popup.isNull());
    }

    // Cancel also reports through signalClose; the empty path in its argument tells the listener
    // that no picture was made.
    void cropperPopupCancelGivesEmptyPath()
    {
        QPointer<CImageCropperPopupWindow> popup = new CImageCropperPopupWindow(5, QRect(145, 134, 250, 250));
        QSignalSpy closed(popup.data(), &CImageCropperPopupWindow::signalClose);
        const auto buttons = popup->findChildren<COkCancelButton *>();
        QCOMPARE(buttons.size(), 2);
        COkCancelButton *cancel = buttons.at(0)->x() < buttons.at(1)->x() ? buttons.at(0) : buttons.at(1);
        emit cancel->signalClicked();
        QCOMPARE(closed.count(), 1);
        // A null and an empty QString compare equal, so either one passes.
        QCOMPARE(closed.at(0).at(0).toString(), QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(popup.isNull());
    }
};

QTEST_MAIN(TestPopupWindows)
#include "tst_popupwindows.moc"
