// Start-up steps of Bootstrap: the log file, the one-time clean-up, the
// settings files with their version entries, the look resources.
#include "app/Bootstrap.h"
#include "CommonWidget/LookResources.h"
#include "app/Logger.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using kelto::test::TestAppDir;

namespace {
// Decodes the bytes as UTF-8, since the log holds Chinese text. The checks below also compare the
// carriage returns at the line ends.
QString readText(const QString &path)
{
    return QString::fromUtf8(kelto::test::readAll(path));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    return kelto::test::writeAll(path, bytes);
}
} // namespace

// The tests drive single start-up steps of Bootstrap in a temporary app folder and then read the
// files those steps leave behind. Logger, translation and config manager are shared by the whole
// process, so a test that leaves them set up could influence the next.
class TestBootstrap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The translation service's version check must stay on this machine.
        GlobalI18n::setTranslationBaseUrlForTesting("http://127.0.0.1:9");
    }

    // Runs after the test's own objects, its app folder included, have been destroyed, and makes
    // the next test begin with fresh translation and config objects.
    void cleanup()
    {
        GlobalI18n::deleteInstance();
        ConfigManager::instance()->resetForTesting();
    }

    void logFileHasTheFixedLineFormat()
    {
        TestAppDir dir;
        Bootstrap bootstrap;
        QVERIFY(bootstrap.initLogger());
        // Goes through spdlog's default logger, so this also shows that initLogger installs its
        // logger as the default.
        spdlog::warn("[Test] 第二行");
        const QString text = readText(dir.filePath("log/KELTOLUMRA.log"));
        // The pattern is anchored at both ends, so the file must hold exactly these two lines,
        // with nothing before the first bracket. The second time stamp is checked by length only:
        // 10 characters of date, a space and 12 of time make 23.
        const QRegularExpression lines(
            "^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] \\[info\\] "
            "\\[=+Kelto Lumra 开始运行=+\\]\r\n"
            "\\[[-0-9: .]{23}\\] \\[warning\\] \\[Test\\] 第二行\r\n$");
        QVERIFY2(lines.match(text).hasMatch(), qPrintable(text));
    }

    // Clean-up runs once in effect: one telemetry stop, one log line, and
    // logging afterwards goes nowhere without crashing.
    void cleanupTwiceDoesItOnce()
    {
        TestAppDir dir;
        const QString telemetry = dir.filePath("KeltoTelemetryProcess");
        // Puts a helper program into the app folder under the file name that startTelemetryProcess
        // looks for.
        QVERIFY(QFile::copy(QStringLiteral(KELTO_FAKE_TELEMETRY), telemetry));
        // The copy has to be executable, or the process could not be started.
        QVERIFY(QFile::setPermissions(telemetry, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            Bootstrap bootstrap;
            QVERIFY(bootstrap.initLogger());
            QVERIFY(bootstrap.startTelemetryProcess());
            bootstrap.cleanup();
            bootstrap.cleanup();
            spdlog::info("after shutdown");
            spdlog::error("after shutdown");
        } // the destructor's clean-up does nothing either
        spdlog::info("after destruction");
        const QString text = readText(dir.filePath("log/KELTOLUMRA.log"));
        // Exactly one, although clean-up is requested three times: twice by call and once by the
        // destructor.
        QCOMPARE(text.count("主程序退出，关闭子进程"), 1);
        QCOMPARE(text.count("[Bootstrap] 程序资源清理完成，准备退出"), 1);
        QVERIFY(text.contains("遥测子进程启动成功"));
        // One word covers the two messages after shutdown and the one after destruction.
        QVERIFY(!text.contains("after"));
    }

    // Qt's messages land in the file level for level (debug is below the
    // file's level), still reach the handler before ours, and stop with the
    // logger.
    void qtMessagesReachTheLogFile()
    {
        TestAppDir dir;
        Bootstrap bootstrap;
        QVERIFY(bootstrap.initLogger());
        QVERIFY(bootstrap.initLogger()); // a second set-up must not chain the handler to itself
        // Must be announced before the message is sent. The test fails if an announced message
        // does not arrive, which is how it proves that the earlier handler is still called.
        QTest::ignoreMessage(QtWarningMsg, "[Test] 警告行");
        // The line break at the end reaches the earlier handler unchanged, while the file must
        // show a single line end after the text.
        QTest::ignoreMessage(QtCriticalMsg, "[Test] 严重行\n");
        qDebug("[Test] 调试行");
        qInfo("[Test] 信息行");
        qWarning("[Test] 警告行");
        qCritical("[Test] 严重行\n");
        // Messages of a named category carry its name in front, as in "kelto.probe: "; those of
        // the default category have no prefix.
        const QLoggingCategory category("kelto.probe");
        QTest::ignoreMessage(QtWarningMsg, "[Test] 分类行");
        qCWarning(category, "[Test] 分类行");
        bootstrap.cleanup();
        qWarning("[Test] after shutdown"); // the console only, no crash
        const QString text = readText(dir.filePath("log/KELTOLUMRA.log"));
        QVERIFY2(!text.contains("调试行"), qPrintable(text));
        for (const char *line : {"] [info] [Test] 信息行\r\n", "] [warning] [Test] 警告行\r\n",
                                 "] [error] [Test] 严重行\r\n", "] [warning] kelto.probe: [Test] 分类行\r\n"}) {
            // Counted and not just searched for: a handler chained twice by the second initLogger
            // would write the line twice.
            QVERIFY2(text.count(QString::fromUtf8(line)) == 1, line);
        }
        QVERIFY(!text.contains("after shutdown"));
    }

    // A fatal message ends the process; its text must be in the file first.
    void fatalMessageIsInTheFileBeforeTheAbort()
    {
        TestAppDir dir;
        // The fatal message is raised in a child process, so that only the child dies. The folder
        // was created before the fork, so both processes mean the same log file.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The abort is expected, so it should not leave a core file behind.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // Drops the logger state inherited through the fork before the child sets up its own.
            kelto::app::shutdownLogger();
            qInstallMessageHandler(nullptr); // not the test framework's handler in the child
            Bootstrap bootstrap;
            if (bootstrap.initLogger())
                qFatal("[Test] 致命行");
            // Reached only if the logger could not be set up or qFatal returned. _exit skips
            // destructors and the test framework, and the normal exit makes the WIFSIGNALED check
            // in the parent fail.
            _exit(3);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        const QString text = readText(dir.filePath("log/KELTOLUMRA.log"));
        QVERIFY2(text.contains("] [critical] [Test] 致命行\r\n"), qPrintable(text));
    }

    void logFailures_data()
    {
        QTest::addColumn<QString>("blocker"); // a path that gets in the way
        QTest::addColumn<bool>("asFolder");
        // The two rows block different steps: in the first the folder cannot be created, in the
        // second the folder is there but the file cannot be opened.
        QTest::newRow("log folder is a file") << "log" << false;
        QTest::newRow("log file is a folder") << "log/KELTOLUMRA.log" << true;
    }

    void logFailures()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, asFolder);
        TestAppDir dir;
        if (asFolder)
            QVERIFY(QDir().mkpath(dir.filePath(blocker)));
        else
            QVERIFY(writeFile(dir.filePath(blocker), "x"));
        Bootstrap bootstrap;
        QVERIFY(!bootstrap.initLogger());
        // After a failed set-up, logging must still be possible without a crash, as the rest of
        // the program does not check for a logger.
        spdlog::info("still safe to log");
    }

    void environmentSetting_data()
    {
        // A null string means the key is not written at all. An empty value is given as two quote
        // characters, so the file then contains env="".
        QTest::addColumn<QString>("stored"); // empty: key absent
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QString() << "public_prod_env";
        QTest::newRow("test env kept") << "public_test_env" << "public_test_env";
        QTest::newRow("local env kept") << "local_test_env" << "local_test_env";
        // The names are compared with their letter case; a known name in other case is treated
        // like an unknown one.
        QTest::newRow("other case reset") << "Public_Test_Env" << "public_prod_env";
        QTest::newRow("empty reset") << "\"\"" << "public_prod_env";
        QTest::newRow("unknown reset") << "staging" << "public_prod_env";
    }

    void environmentSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        TestAppDir dir;
        const QString ini = dir.filePath("config/AppVersionInfo.ini");
        if (!stored.isNull())
            QVERIFY(writeFile(ini, "[Info]\nenv=" + stored.toUtf8() + "\n"));
        Bootstrap bootstrap;
        QVERIFY(bootstrap.initConfigFiles());
        ConfigManager *config = ConfigManager::instance();
        QCOMPARE(config->value("AppVersionInfo", "Info/env").toString(), expected);
        QCOMPARE(config->value("AppVersionInfo", "Info/com_kelto_software_keltolumra_versionNumber").toString(),
                 QString("1.6.9"));
        // The stored name depends on the interface language, which the test does not force, so the
        // expected text is chosen the same way.
        const QString name =
            GlobalI18n::instance()->language() == kelto::i18n::English ? "Lumra Client" : "Lumra大厅程序";
        QCOMPARE(config->value("AppVersionInfo", "Info/com_kelto_software_keltolumra_versionName").toString(),
                 name);
        // Writing a probe value must create the file in the config folder, which shows that
        // initConfigFiles made these four names usable too.
        for (const char *file : {"MyGameHideList", "AppSettingInfo", "UserInfo", "TMInfo"}) {
            config->setValue(file, "Probe/key", 1);
            QVERIFY2(QFile::exists(dir.filePath(QString("config/%1.ini").arg(file))), file);
        }
    }

    void defaultCoverExportedOnce()
    {
        TestAppDir dir;
        Bootstrap bootstrap;
        QVERIFY(bootstrap.initLogger());
        QVERIFY(bootstrap.loadGlobalResources());
        QVERIFY(!QImage(dir.filePath("DefaultGameCover.png")).isNull());

        // Replaces the picture with text, so a second export would be noticed.
        QVERIFY(writeFile(dir.filePath("DefaultGameCover.png"), "not replaced"));
        QVERIFY(bootstrap.loadGlobalResources());
        QCOMPARE(readText(dir.filePath("DefaultGameCover.png")), QString("not replaced"));
        // Success is logged on both calls, also when the file was already there and is left alone.
        QCOMPARE(readText(dir.filePath("log/KELTOLUMRA.log")).count("默认封面图导出:成功"), 2);
        bootstrap.cleanup();
    }

    void lookIsInstalled()
    {
        TestAppDir dir;
        Bootstrap bootstrap;
        QVERIFY(bootstrap.loadGlobalResources());
        const QString sheet = qApp->styleSheet();
        QCOMPARE(sheet, kelto::widgets::concatenatedStyleSheets());
        QVERIFY(!sheet.contains(QChar(0xFEFF))); // byte-order marks stay out
        QVERIFY(sheet.contains("QLabel#label_titleBar_title"));
        QVERIFY(sheet.contains("label_tutorialCenterText"));

        QLabel title;
        title.setObjectName("label_titleBar_title");
        // Applies the style sheet now; without it the font and palette would not be set until the
        // label is shown.
        title.ensurePolished();
        QCOMPARE(title.font().pixelSize(), 14);
        QCOMPARE(title.palette().color(QPalette::WindowText), QColor(Qt::white));
        // The family the sheets name is drawn with its installed stand-in.
        QVERIFY2(QFontInfo(title.font()).family().startsWith("Noto Sans CJK"),
                 qPrintable(QFontInfo(title.font()).family()));
        // Hinting is set on the application font, so widgets that do not choose a font inherit it.
        QCOMPARE(QApplication::font().hintingPreference(), QFont::PreferNoHinting);
    }
};

QTEST_MAIN(TestBootstrap)
#include "tst_bootstrap.moc"
