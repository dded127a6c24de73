// The login autostart entry: the Exec line it writes reads back to the same
// program and arguments, whatever characters they hold, and the entry is
// written, read and removed in the user's autostart folder. The desktop
// entry validator and a GLib launch read the written entry independently.
#include "platform/AutoStart.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kToolWaitMs = 20000;

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Runs a desktop tool to its end; argvFile is where a launched recorder
// writes what it received.
ToolRun runTool(const QString &tool, const QStringList &arguments, const QString &argvFile = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELTO_ARGV_FILE"), argvFile);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    ToolRun run;
    if (!process.waitForFinished(kToolWaitMs)) {
        process.kill();
        process.waitForFinished();
        run.output = tool + QStringLiteral(" did not end");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

QString entryText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QStringLiteral("\n") + QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestAutoStart : public QObject
{
    Q_OBJECT

private slots:
    void execLineRoundTrip_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << "/opt/lumra/lumra" << QStringList{"--keltosystemstart"};
        QTest::newRow("spaces") << "/opt/Kelto Lumra/Kelto Lumra" << QStringList{"--keltosystemstart"};
        QTest::newRow("shell characters") << "/home/a$b/`x`/\"q\"/back\\slash" << QStringList{"a b", "$HOME"};
        QTest::newRow("percent") << "/opt/100%/lumra" << QStringList{"%f"};
        QTest::newRow("non-Latin") << QStringLiteral("/opt/控制台/lumra") << QStringList{};
        QTest::newRow("empty argument") << "/opt/lumra" << QStringList{""};
        // A backslash before each character that takes one inside quotes, and
        // at the end of an argument, where the Exec quoting and the value's
        // own escapes meet.
        QTest::newRow("doubled backslash") << "/opt/lumra" << QStringList{"a\\\\b"};
        QTest::newRow("backslash before a quote") << "/opt/lumra" << QStringList{"x\\\"y"};
        QTest::newRow("trailing backslash") << "/opt/lumra/back\\" << QStringList{"end\\"};
        QTest::newRow("backslash before $ and a backtick") << "/opt/lumra" << QStringList{"\\$HOME", "\\`date\\`"};
    }
    void execLineRoundTrip()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QCOMPARE(kelto::platform::splitExecLine(kelto::platform::execLine(program, arguments)),
                 QStringList{program} + arguments);
        // Through the file, with the desktop entry's own escapes on top.
        const QString name = QStringLiteral("Round Trip");
        QVERIFY(kelto::platform::registerAutoStart(name, program, arguments));
        const kelto::platform::AutoStartEntry entry = kelto::platform::readAutoStart(name);
        QVERIFY(entry.exists && entry.enabled);
        QCOMPARE(entry.program, program);
        QCOMPARE(entry.arguments, arguments);
        QVERIFY(kelto::platform::removeAutoStart(name));
    }

    // The entry as the desktop session reads it: the format's own validator
    // accepts it, and a GLib launch runs the program with the arguments
    // given, not merely what our own reader makes of them.
    void otherReadersTakeTheEntry_data() { execLineRoundTrip_data(); }
    void otherReadersTakeTheEntry()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (Debian package desktop-file-utils)");
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        QVERIFY2(!gio.isEmpty(), "gio is missing (Debian package libglib2.0-bin)");
        const QString name = QStringLiteral("Other Readers");
        const QString entryPath = kelto::platform::autoStartEntryPath(name);

        QVERIFY(kelto::platform::registerAutoStart(name, program, arguments));
        const ToolRun validated = runTool(validator, {entryPath});
        QVERIFY2(validated.exitCode == 0, qPrintable(validated.output + entryText(entryPath)));

        // The program the launch runs records what it was given; it lies in
        // a folder whose name needs the quoting and its escapes. No "%": GLib
        // looks for the program before it turns "%%" back into "%".
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("a$b `x` \"q\" back\\slash 控制台\\"));
        QVERIFY(QDir().mkpath(folder));
        const QString recorder = folder + QStringLiteral("/record-args");
        kelto::test::writeFile(recorder, "#!/bin/sh\n"
                                         "printf '%s\\0' \"$0\" \"$@\" > \"$KELTO_ARGV_FILE.part\"\n"
                                         "mv \"$KELTO_ARGV_FILE.part\" \"$KELTO_ARGV_FILE\"\n");
        QVERIFY(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(kelto::platform::registerAutoStart(name, recorder, arguments));
        const QString argvFile = dir.filePath(QStringLiteral("argv"));
        const ToolRun launched = runTool(gio, {QStringLiteral("launch"), entryPath}, argvFile);
        QVERIFY2(launched.exitCode == 0, qPrintable(launched.output + entryText(entryPath)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argvFile), kToolWaitMs);
        QFile file(argvFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QStringList received = QString::fromUtf8(bytes.constData(), bytes.size()).split(QLatin1Char('\0'));
        QCOMPARE(received.takeLast(), QString()); // after the last terminator
        QCOMPARE(received, QStringList{recorder} + arguments);
        QVERIFY(kelto::platform::removeAutoStart(name));
    }

    void entryLivesInTheUsersAutostartFolder()
    {
        const QString path = kelto::platform::autoStartEntryPath(QStringLiteral("Kelto Lumra"));
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + "/autostart/Kelto Lumra.desktop");
        QVERIFY(!kelto::platform::readAutoStart(QStringLiteral("Kelto Lumra")).exists);
        QString error;
        QVERIFY(!kelto::platform::removeAutoStart(QStringLiteral("Kelto Lumra"), &error));
        QVERIFY(!error.isEmpty());
    }

    void unterminatedQuoteReadsAsNothing()
    {
        QVERIFY(kelto::platform::splitExecLine(QStringLiteral("\"/opt/lumra --keltosystemstart")).isEmpty());
    }
};

QTEST_MAIN(TestAutoStart)
#include "tst_autostart.moc"
