// The language block and the system options: what each switch stores, the
// autostart entry it writes and reads back, and the restarts they offer,
// which quit only once the new process has started.
#include "SettingsPage/CLanguageWidget.h"
#include "SettingsPage/CSystemOptionWidget.h"
#include "SettingsPage/SelfRestart.h"
#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CLanguageComboBox.h"
#include "CommonWidget/CSystemOptionButton.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "platform/AutoStart.h"
#include "platform/NativeSettings.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/SettingsPage/SettingsTestKit.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QSettings>
#include <QtTest>

namespace {
// The tests find, remove and read back the autostart entry under this name. It has to be the name
// the widget registers, or the checks would look at a different entry.
const QString kAutoStartName = QStringLiteral("Kelto Lumra");

// Collects the failure tips anywhere below the window by their object name. Since that name is the
// same for all of them, the tests use only the size of the list: empty means nothing was reported,
// and two tips give size 2.
QStringList tipsOf(QWidget *window)
{
    QStringList names;
    for (QWidget *child : window->findChildren<QWidget *>(QStringLiteral("CTipPopup_settingsFailure")))
        names << child->objectName();
    return names;
}

// Reads the switch from the native settings rather than through the widget. The default is false,
// so a missing key and a stored false look the same here.
bool originScaleStored()
{
    return kelto::platform::NativeSettings(QStringLiteral("Lumra")).value(QStringLiteral("isOriginScale"), false).toBool();
}
} // namespace

// Most tests call the widgets' slots directly and then check the effect from outside: in the
// autostart entry, the ini files, the native settings, or the start and quit recorded by
// StartRecorder. The fixture is rebuilt around each test function and each data row.
class TestSystemOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<kelto::test::WidgetTestEnv> m_env;

private slots:
    // The autostart entry and the isOriginScale key are removed by hand because they are kept
    // apart from the ini files of the config manager. Left over from an earlier test, they would
    // make a switch begin as on.
    void init()
    {
        m_env = std::make_unique<kelto::test::WidgetTestEnv>(0);
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kAppSettingInfo});
        QFile::remove(kelto::platform::autoStartEntryPath(kAutoStartName));
        kelto::platform::NativeSettings(QStringLiteral("Lumra")).remove(QStringLiteral("isOriginScale"));
    }

    // Undoes init in reverse: the config manager is reset while the test environment still exists,
    // and only then is the environment destroyed.
    void cleanup()
    {
        ConfigManager::instance()->resetForTesting();
        m_env.reset();
    }

    void autoStartOnAndOff()
    {
        kelto::test::StartRecorder recorder;
        QWidget window;
        // The window owns the widget and is the root that tipsOf searches, so the widget has to be
        // created with it as parent for its tips to be found.
        auto *options = new CSystemOptionWidget(&window);
        QVERIFY(!CSystemOptionWidget::isAutoStartSet());

        options->slotOnStartAuto(true);
        // Reads the entry itself, so that program and arguments are checked and not just the yes
        // or no that isAutoStartSet gives.
        const kelto::platform::AutoStartEntry entry = kelto::platform::readAutoStart(kAutoStartName);
        QVERIFY(entry.exists && entry.enabled);
        QCOMPARE(entry.program, kelto::settingspage::programFilePath());
        QCOMPARE(entry.arguments, QStringList{"--keltosystemstart"});
        QVERIFY(CSystemOptionWidget::isAutoStartSet());
        QVERIFY(tipsOf(&window).isEmpty());

        // Read back at the next construction.
        CSystemOptionWidget again;
        QVERIFY(again.autoStartRow()->isChecked());
        options->slotOnStartAuto(false);
        // Switching off deletes the entry file; an entry left in place but marked as disabled
        // would fail here.
        QVERIFY(!QFile::exists(kelto::platform::autoStartEntryPath(kAutoStartName)));
        // Off again with none there: nothing to tell.
        options->slotOnStartAuto(false);
        QVERIFY(tipsOf(&window).isEmpty());
    }

    // An entry of another copy of the program counts as on (it does start
    // the program at login); switching on points it at this copy. One
    // without the start flag, or switched off by the desktop, counts as off.
    void entriesWrittenByOthers_data()
    {
        QTest::addColumn<QByteArray>("exec");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("on");
        // The quotes matter: the path holds spaces, and the flag after it is recognised only if
        // the quoted part is read as one program name.
        QTest::newRow("other folder") << QByteArray("\"/opt/old copy/Kelto Lumra\" --keltosystemstart") << QByteArray() << true;
        QTest::newRow("no flag") << QByteArray("/opt/old/lumra") << QByteArray() << false;
        // The flag is compared with its letter case, so this entry counts as off although it
        // differs from the real flag in case alone.
        QTest::newRow("flag of another case") << QByteArray("/opt/old/lumra --KeltoSystemStart") << QByteArray() << false;
        // This command line and the next carry the correct flag, so only the extra desktop-entry
        // line can turn the result to off.
        QTest::newRow("hidden") << QByteArray("/opt/old/lumra --keltosystemstart") << QByteArray("Hidden=true\n") << false;
        QTest::newRow("switched off") << QByteArray("/opt/old/lumra --keltosystemstart")
                                      << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
    }
    void entriesWrittenByOthers()
    {
        QFETCH(QByteArray, exec);
        QFETCH(QByteArray, extra);
        QFETCH(bool, on);
        kelto::test::StartRecorder recorder;
        kelto::test::writeFile(kelto::platform::autoStartEntryPath(kAutoStartName),
                               "[Desktop Entry]\nType=Application\nExec=" + exec + "\n" + extra);
        // Asked before a widget exists, so the answer comes from the handwritten entry alone.
        QCOMPARE(CSystemOptionWidget::isAutoStartSet(), on);
        CSystemOptionWidget options;
        // Switching on must rewrite the entry even where it already counts as on. In the "other
        // folder" row the state stays true, but the program has to change from the old copy to
        // this one.
        options.slotOnStartAuto(true);
        const kelto::platform::AutoStartEntry entry = kelto::platform::readAutoStart(kAutoStartName);
        QCOMPARE(entry.program, kelto::settingspage::programFilePath());
        QVERIFY(CSystemOptionWidget::isAutoStartSet());
    }

    // A registration that fails is told, and the box shows what is set.
    void failedRegistrationIsShown()
    {
        const QString folder = QFileInfo(kelto::platform::autoStartEntryPath(kAutoStartName)).absolutePath();
        QDir(folder).removeRecursively();
        // With a plain file at the folder's path, the entry cannot be created below it, which
        // makes the registration fail.
        kelto::test::writeFile(folder, "a file where the folder should be");
        QWidget window;
        window.resize(800, 600);
        auto *options = new CSystemOptionWidget(&window);
        QSignalSpy clicked(options->autoStartRow(), &CSystemOptionButton::signalClicked);
        // A real click, unlike the slot calls elsewhere: it first checks the box and emits true,
        // and the failed registration then has to uncheck the box again.
        QTest::mouseClick(options->autoStartRow(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toBool(), true);
        QVERIFY(!CSystemOptionWidget::isAutoStartSet());
        QCOMPARE(tipsOf(&window).size(), 1);
        QVERIFY(!options->autoStartRow()->isChecked());
        // Clears the blocking file for the tests that follow; init removes only the entry path
        // below it and would leave this file standing.
        QFile::remove(folder);
    }

    void trayOptionsAreStored()
    {
        CSystemOptionWidget options;
        options.slotOnStartMin(true);
        options.slotOnCloseMin(true);
        // Opens the ini file by its path, so the group and key names are checked as well as the
        // values.
        QSettings stored(ConfigManager::absolutePath("config/AppSettingInfo.ini"), QSettings::IniFormat);
        QCOMPARE(stored.value("SystemOption/isStartToTrayIcon").toBool(), true);
        QCOMPARE(stored.value("SystemOption/isCloseToTrayIcon").toBool(), true);
        options.slotOnCloseMin(false);
        // This object read the file before the last change; sync() takes in what has been written
        // since.
        stored.sync();
        QCOMPARE(stored.value("SystemOption/isCloseToTrayIcon").toBool(), false);
        CSystemOptionWidget again;
        QVERIFY(again.startToTrayRow()->isChecked());
        QVERIFY(!again.closeToTrayRow()->isChecked());
    }

    // Original scale, then Cancel: stored, checked, nothing restarts. Then
    // Confirm: the program restarts with its arguments and "--restart".
    void originScaleCancelAndConfirm()
    {
        kelto::test::StartRecorder recorder;
        QWidget window;
        auto *options = new CSystemOptionWidget(&window);
        options->slotOnOriginScale(true);
        QVERIFY(originScaleStored());
        auto *prompt = window.findChild<COriginScalePopupWindow *>();
        QVERIFY(prompt);
        // Cancel declines only the restart. The chosen scale stays stored and the row stays
        // checked.
        prompt->slotOnCancel();
        QVERIFY(originScaleStored());
        QVERIFY(options->originScaleRow()->isChecked());
        QVERIFY(!recorder.started());
        QCOMPARE(recorder.quits, 0);

        // Passes the confirming result straight to the slot that handles the closed prompt,
        // without a second prompt on screen.
        options->slotOnOriginScalePopupWindowClose(1);
        // The first element is the program path, so mid(1) drops it on both sides and only the
        // arguments are compared.
        QStringList expected = QCoreApplication::arguments().mid(1);
        expected << "--restart";
        QCOMPARE(recorder.waitForStart().mid(1), expected);
        QCOMPARE(recorder.quits, 1);
    }

    void restartThatCannotStartKeepsRunning()
    {
        kelto::test::StartRecorder recorder;
        // Nothing exists at this path, so starting the new process fails and the running program
        // must not quit.
        kelto::settingspage::setProgramFilePathForTesting(m_env->appDir().filePath("no-such-program"));
        QWidget window;
        window.resize(800, 600);
        auto *options = new CSystemOptionWidget(&window);
        options->slotOnOriginScalePopupWindowClose(1);
        QCOMPARE(recorder.quits, 0);
        QCOMPARE(tipsOf(&window).size(), 1);

        auto *language = new CLanguageWidget(&window);
        language->slotOnItemClicked(QStringLiteral("English"));
        QCOMPARE(recorder.quits, 0);
        // The count is cumulative: the tip of the failed scale restart is still a child of the
        // same window, and the language restart adds the second.
        QCOMPARE(tipsOf(&window).size(), 2);
    }

    // A confirmed language is stored for the next start, and the restart
    // passes "--restart" alone.
    void languageSwitchStoresAndRestarts()
    {
        kelto::test::StartRecorder recorder;
        CLanguageWidget language;
        QCOMPARE(language.comboBox()->button()->text(), QStringLiteral("简体中文"));
        language.slotOnItemClicked(QStringLiteral("English"));
        QSettings stored(GlobalI18n::languageIniPath(), QSettings::IniFormat);
        QCOMPARE(stored.value("Language/CUR_LANGUAGE").toString(), QStringLiteral("en_US"));
        // The running program keeps language 0 although en_US is already stored; the switch takes
        // effect through the restart alone.
        QCOMPARE(GlobalI18n::instance()->language(), 0);
        QCOMPARE(recorder.waitForStart().mid(1), QStringList{"--restart"});
        QCOMPARE(recorder.quits, 1);
    }

    // Picking the language already shown asks nothing and restarts nothing.
    void sameLanguageDoesNothing()
    {
        kelto::test::StartRecorder recorder;
        QWidget window;
        auto *language = new CLanguageWidget(&window);
        // Enters at the combo box, one step before the slot the other language tests call, so a
        // pick that was passed on would show up as a prompt in the window.
        language->comboBox()->slotOnItemClicked(QStringLiteral("简体中文"));
        QVERIFY(window.findChildren<CCommonPopupWindow *>().isEmpty());
        QCOMPARE(recorder.quits, 0);
        QVERIFY(!recorder.started());
    }
};

QTEST_MAIN(TestSystemOptions)
#include "tst_systemoptions.moc"
