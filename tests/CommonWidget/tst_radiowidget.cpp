/*
 * A CRadioWidget with a Steam option and a custom option is driven by mouse presses and hover
 * events, and its launch path, link label and signal are checked. Pressing an option decides which
 * path getLaunchPath returns; pressing the link asks for a custom path. The file dialog is
 * replaced by a function that returns at once, so nothing waits for a user. Each test creates its
 * WidgetTestEnv before the widget, so the widget is also destroyed first.
 */
#include "tests/CommonWidget/WidgetTestEnv.h"

#include "CommonWidget/CRadioWidget.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestRadioWidget : public QObject
{
    Q_OBJECT

private slots:
    void pickedPathIsTrimmedAndReported()
    {
        kelto::test::WidgetTestEnv env;
        CRadioWidget radio;
        radio.setGameName(QStringLiteral("msfs2020"));
        radio.setSteamGamePath(QStringLiteral("  /games/steam/msfs.exe  "));
        QStringList asked;
        // Keeps what the dialog would have been given and answers with blanks and a line break
        // around the path, which must be gone from everything reported later.
        radio.setFileChooserForTesting([&](QWidget *, const QString &title, const QString &folder, const QString &filter) {
            asked << title << folder << filter;
            return QStringLiteral("  /home/me/sim/FlightSimulator.exe \n");
        });
        QSignalSpy updated(&radio, &CRadioWidget::signalUpdateCustomGamePath);
        // The Steam option is selected from the start, and its path is trimmed when set.
        QCOMPARE(radio.getLaunchPath(), QStringLiteral("/games/steam/msfs.exe"));

        QTest::mousePress(radio.customOption(), Qt::LeftButton);
        // The widget is never shown, so isVisible would be false either way; isVisibleTo tells
        // whether the label would appear along with its parent.
        QVERIFY(radio.linkLabel()->isVisibleTo(&radio));
        QCOMPARE(radio.getLaunchPath(), QString()); // no custom path yet
        QCOMPARE(radio.linkLabel()->text(), GlobalI18n::instance()->tr("KeltoLumra_RadioWidget_Btn_SelectPath"));

        QTest::mousePress(radio.linkLabel(), Qt::LeftButton);
        QCOMPARE(asked, (QStringList{GlobalI18n::instance()->tr("KeltoLumra_RadioWidget_Hint_SelectExe"), QDir::homePath(),
                                     GlobalI18n::instance()->tr("KeltoLumra_RadioWidget_Filter_ExeFilter")}));
        QCOMPARE(updated.count(), 1);
        // The arguments are the game's name, the new custom path and the Steam path, in that
        // order.
        QCOMPARE(updated.at(0), (QVariantList{"msfs2020", "/home/me/sim/FlightSimulator.exe", "/games/steam/msfs.exe"}));
        QCOMPARE(radio.getLaunchPath(), QStringLiteral("/home/me/sim/FlightSimulator.exe"));
        QCOMPARE(radio.linkLabel()->toolTip(), QStringLiteral("/home/me/sim/FlightSimulator.exe"));

        // A right press selects an option just as the left one does. It hides the link and brings
        // back the Steam path.
        QTest::mousePress(radio.steamOption(), Qt::RightButton);
        QVERIFY(!radio.linkLabel()->isVisibleTo(&radio));
        QCOMPARE(radio.getLaunchPath(), QStringLiteral("/games/steam/msfs.exe"));
    }

    void cancelledDialogChangesNothing()
    {
        kelto::test::WidgetTestEnv env;
        CRadioWidget radio;
        radio.setCustomGamePath(QStringLiteral("/old/game.exe"));
        radio.setFileChooserForTesting([](QWidget *, const QString &, const QString &, const QString &) {
            // Blanks alone trim to nothing and count as a cancelled dialog, so the old path stays
            // and no signal is sent.
            return QStringLiteral("   ");
        });
        QSignalSpy updated(&radio, &CRadioWidget::signalUpdateCustomGamePath);
        QTest::mousePress(radio.customOption(), Qt::LeftButton);
        QTest::mousePress(radio.linkLabel(), Qt::LeftButton);
        QCOMPARE(updated.count(), 0);
        QCOMPARE(radio.getLaunchPath(), QStringLiteral("/old/game.exe"));
    }

    // State 2 is the selected look and wins over hover: the Steam option keeps it on enter and
    // leave. The option not selected goes to 1 on enter and back to 0 on leave.
    void hoverKeepsTheSelectedLook()
    {
        kelto::test::WidgetTestEnv env;
        CRadioWidget radio;
        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(radio.steamOption(), &enter);
        QCOMPARE(radio.steamOption()->state(), 2);
        QCoreApplication::sendEvent(radio.steamOption(), &leave);
        QCOMPARE(radio.steamOption()->state(), 2);
        QCoreApplication::sendEvent(radio.customOption(), &enter);
        QCOMPARE(radio.customOption()->state(), 1);
        QCoreApplication::sendEvent(radio.customOption(), &leave);
        QCOMPARE(radio.customOption()->state(), 0);
    }

    void layoutFollowsTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QRect>("custom");
        QTest::addColumn<int>("linkX");
        QTest::newRow("Chinese") << 0 << QRect(131, 0, 122, 20) << 259;
        QTest::newRow("English") << 1 << QRect(100, 0, 130, 20) << 220;
    }

    // The language is set through the environment before the widget is built. Just the custom
    // option and the link move with it; the widget's size and the Steam option are the same in
    // both rows.
    void layoutFollowsTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QRect, custom);
        QFETCH(int, linkX);
        kelto::test::WidgetTestEnv env(language);
        CRadioWidget radio;
        QCOMPARE(radio.size(), QSize(459, 20));
        QCOMPARE(radio.steamOption()->geometry(), QRect(0, 0, 111, 20));
        QCOMPARE(radio.customOption()->geometry(), custom);
        QCOMPARE(radio.linkLabel()->x(), linkX);
    }
};

QTEST_MAIN(TestRadioWidget)
#include "tst_radiowidget.moc"
