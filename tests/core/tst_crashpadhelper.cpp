// The crash reporter: a crashing child leaves exactly one dump with the
// signal, the crashing thread's stack and the memory map; the start fails
// cleanly without a handler.
#include "core/CrashpadHelper.h"
#include "tests/support/TestAppDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include <sys/wait.h>

using kelto::test::TestAppDir;

class TestCrashpadHelper : public QObject
{
    Q_OBJECT

private:
    // Puts a copy of the built handler program into the test's own folder and returns its path.
    // QFile::copy never overwrites, so a second copy into the same folder fails and gives the
    // empty string that callers check for.
    static QString copyHandler(const TestAppDir &dir)
    {
        const QString target = dir.filePath("handler");
        if (!QFile::copy(kelto::test::buildAppDir() + "/handler", target))
            return {};
        return target;
    }

    // Gone, or a zombie waiting for whoever adopted it to reap it.
    static bool processGone(qint64 pid)
    {
        // Signal 0 delivers nothing; it only asks whether the process can be signalled, and a
        // failure counts as gone.
        if (::kill(static_cast<pid_t>(pid), 0) != 0)
            return true;
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // The program name stands in parentheses and may itself hold spaces or a ')', so the
        // search runs from the end. In "42 (a) b) Z 1" the last ')' is at index 8 and the state
        // letter at index 10.
        const int afterName = text.lastIndexOf(')');
        return afterName > 0 && text.mid(afterName + 2, 1) == "Z";
    }

private slots:
    void crashLeavesOneDump_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("signalText");
        QTest::newRow("null write") << "segv" << "(SIGSEGV)";
        QTest::newRow("abort") << "abort" << "(SIGABRT)";
#if defined(__x86_64__) || defined(__i386__)
        QTest::newRow("breakpoint trap") << "trap" << "(SIGTRAP)";
#endif
    }

    void crashLeavesOneDump()
    {
        QFETCH(QString, mode);
        QFETCH(QString, signalText);
        TestAppDir dir;
        const QString handler = copyHandler(dir);
        QVERIFY(!handler.isEmpty());
        const QString database = dir.filePath("crash_dump");

        QProcess child;
        // The child prints the pid of its handler before it crashes; that output is read below.
        child.start(QStringLiteral(KELTO_CRASH_CHILD), {mode, handler, database});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const qint64 handlerPid = child.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(handlerPid > 0);
        // The handler ends with its client's channel; wait for it, bounded.
        QTRY_VERIFY_WITH_TIMEOUT(processGone(handlerPid), 10000);

        const QStringList dumps = QDir(database).entryList({"*.dmp"}, QDir::Files);
        QCOMPARE(dumps.size(), 1);
        QVERIFY(QDir(database).entryList({"*.partial"}, QDir::Files).isEmpty());
        QFile dump(QDir(database).filePath(dumps.first()));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        QVERIFY2(text.contains("signal: ") && text.contains(signalText), qPrintable(text.left(600)));
        QVERIFY(text.contains("stack trace of the crashing thread:\n  #0 0x"));
        // The faulting frame lies in the crashing executable.
        if (mode == "segv")
            QVERIFY2(text.contains("crash_child"), qPrintable(text.left(2000)));
        // The second search starts at the map's heading, because the same program name can also
        // occur in the stack trace above it. indexOf gives -1 for a missing text, which fails both
        // checks.
        const int mapAt = text.indexOf("memory map:\n");
        QVERIFY(mapAt > 0);
        QVERIFY(text.indexOf("kelto_crash_child", mapAt) > mapAt);
    }

    void initFailsWithoutHandler()
    {
        TestAppDir dir; // no handler in it
        // QtTest runs the functions in declaration order, and this one needs the process-wide
        // instance before a handler was started. A failed init() leaves the pid at 0 and does not
        // stop the next test from starting one.
        QVERIFY(!CrashpadHelper::instance().init());
        QCOMPARE(CrashpadHelper::instance().handlerPid(), pid_t(0));
    }

    void initStartsHandlerIntoCrashDump()
    {
        TestAppDir dir;
        QVERIFY(!copyHandler(dir).isEmpty());
        QVERIFY(CrashpadHelper::instance().init());
        const pid_t pid = CrashpadHelper::instance().handlerPid();
        QVERIFY(pid > 0);
        // Polled, as the folder may appear only after init() has returned.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(dir.filePath("crash_dump")).exists(), 10000);
        // One handler per process.
        QVERIFY(!CrashpadHelper::instance().init());
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashpadHelper)
#include "tst_crashpadhelper.moc"
