#include "platform/ProcessControl.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <algorithm>

#include <unistd.h>

using namespace kelto::platform;

class TestProcessControl : public QObject
{
    Q_OBJECT

    QTemporaryDir m_bin;

    // A copy of a system program under a name nothing else on this machine has.
    QString copyProgram(const QString &program, QString *name)
    {
        *name = QStringLiteral("kelto-probe-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString target = m_bin.filePath(*name);
        if (!QFile::copy(QFileInfo(program).canonicalFilePath(), target))
            return QString();
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
        return target;
    }

    static void endProcess(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

private slots:
    void findsByExactNameOnly()
    {
        QString name;
        const QString program = copyProgram("/bin/sleep", &name);
        QVERIFY(!program.isEmpty());
        QProcess process;
        process.start(program, {"60"});
        QVERIFY(process.waitForStarted(5000));

        QCOMPARE(findProcessesByName(name), QList<qint64>{process.processId()});
        QVERIFY(findProcessesByName(name.left(name.size() - 1)).isEmpty());
        QVERIFY(findProcessesByName(name + "x").isEmpty());
        QVERIFY(findProcessesByName(program).isEmpty()); // a path is not a name
        QVERIFY(findProcessesByName(QString()).isEmpty());
        // Never this process itself.
        QVERIFY(!findProcessesByName(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                     .contains(QCoreApplication::applicationPid()));
        endProcess(process);
    }

    // Two installations of one program: the same file name in two folders.
    // Only the copy of the given file is found and ended, also when the path
    // names it through a symbolic link.
    void findsAndEndsOnlyThatFile()
    {
        QString name;
        const QString own = copyProgram("/bin/sleep", &name);
        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath(name);
        QVERIFY(QFile::copy(own, other));
        QVERIFY(QFile::setPermissions(other, QFile::permissions(own)));
        QTemporaryDir links;
        const QString linkedFolder = links.filePath("app");
        QVERIFY(QFile::link(m_bin.path(), linkedFolder));

        QProcess first;
        QProcess second;
        QProcess foreign;
        first.start(own, {"60"});
        second.start(own, {"60"});
        foreign.start(other, {"60"});
        QVERIFY(first.waitForStarted(5000) && second.waitForStarted(5000) && foreign.waitForStarted(5000));

        QList<qint64> found = findProcessesByExecutable(linkedFolder + "/" + name);
        std::sort(found.begin(), found.end());
        QList<qint64> expected{first.processId(), second.processId()};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(found, expected);
        QCOMPARE(findProcessesByExecutable(other), QList<qint64>{foreign.processId()});
        QVERIFY(findProcessesByExecutable(name).isEmpty()); // a bare name is no file
        QVERIFY(findProcessesByExecutable(m_bin.filePath(name + "x")).isEmpty());

        QVERIFY(terminateProcessesByExecutable(own, 5000));
        QVERIFY(first.waitForFinished(5000) && second.waitForFinished(5000));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit); // ended by a signal
        QVERIFY(findProcessesByExecutable(own).isEmpty());
        QCOMPARE(findProcessesByExecutable(other), QList<qint64>{foreign.processId()});
        endProcess(foreign);
    }

    // A process of another user that runs the very same file is neither
    // found nor ended (as root every process could be signalled).
    void otherUsersProcessIsLeftAlone()
    {
        if (::geteuid() != 0)
            QSKIP("only root can start a process as another user");
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is not installed");
        // The other user must reach the file: the test's own temporary
        // folder is closed to everyone else.
        QTemporaryDir shared(QStringLiteral("/tmp/kelto-foreign-XXXXXX"));
        QVERIFY(shared.isValid());
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(shared.path(), open));
        QString name;
        const QString own = copyProgram("/bin/sleep", &name);
        const QString program = shared.filePath(name);
        QVERIFY(QFile::copy(own, program));
        QVERIFY(QFile::setPermissions(program, open));

        QProcess foreign;
        foreign.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", program, "60"});
        QVERIFY(foreign.waitForStarted(5000));
        const QString proc = QStringLiteral("/proc/%1/").arg(foreign.processId());
        // setpriv turns into the program once it has changed user.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(proc + "exe").symLinkTarget(),
                                  QFileInfo(program).canonicalFilePath(), 5000);
        QVERIFY(QString::fromLatin1(kelto::test::readAll(proc + "status")).contains(QRegularExpression(R"(\nUid:\s+65534\s)")));

        QVERIFY(findProcessesByExecutable(program).isEmpty());
        QVERIFY(findProcessesByName(name).isEmpty());
        QVERIFY(terminateProcessesByExecutable(program, 100, 100)); // none of ours ran it
        const QByteArray stat = kelto::test::readAll(proc + "stat");
        QVERIFY(!stat.isEmpty());
        QVERIFY(!stat.mid(stat.lastIndexOf(')')).contains(" Z ")); // still alive, not a zombie
        endProcess(foreign);
    }

    void nothingRunningIsSuccess()
    {
        QVERIFY(terminateProcessesByExecutable(m_bin.filePath("kelto-probe-not-running"), 100));
    }

    void forcedEndReportsFalse()
    {
        QString name;
        const QString program = copyProgram("/bin/sh", &name);
        QProcess process;
        // Ignores TERM and keeps a child; says so once the trap is in place.
        process.start(program, {"-c", "trap '' TERM; echo ready; while :; do sleep 1; done"});
        QVERIFY(process.waitForStarted(5000));
        QVERIFY(process.waitForReadyRead(5000));
        QCOMPARE(process.readAll().trimmed(), QByteArray("ready"));

        QVERIFY(!terminateProcessesByExecutable(program, 100, 2000));
        QVERIFY(process.waitForFinished(5000));
        QVERIFY(findProcessesByExecutable(program).isEmpty());
        endProcess(process);
    }
};

QTEST_GUILESS_MAIN(TestProcessControl)
#include "tst_processcontrol.moc"
