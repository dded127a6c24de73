#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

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

    void politeEndIsEnough()
    {
        QString name;
        const QString program = copyProgram("/bin/sleep", &name);
        QProcess first;
        QProcess second;
        first.start(program, {"60"});
        second.start(program, {"60"});
        QVERIFY(first.waitForStarted(5000) && second.waitForStarted(5000));

        QVERIFY(terminateProcessesByName(name, 5000));
        QVERIFY(first.waitForFinished(5000) && second.waitForFinished(5000));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit); // ended by a signal
        QVERIFY(findProcessesByName(name).isEmpty());
    }

    void nothingRunningIsSuccess()
    {
        QVERIFY(terminateProcessesByName("kelto-probe-not-running", 100));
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

        QVERIFY(!terminateProcessesByName(name, 100, 2000));
        QVERIFY(process.waitForFinished(5000));
        QVERIFY(findProcessesByName(name).isEmpty());
        endProcess(process);
    }
};

QTEST_GUILESS_MAIN(TestProcessControl)
#include "tst_processcontrol.moc"
