// The single-instance check: a running instance is woken, a restart passes
// once it holds the restart lock, a normal start during a restart is refused,
// and a start that finds the instance lock taken never runs beside its holder.
#include "app/SingleInstanceCheck.h"
#include "platform/InstanceLock.h"

#include <QLocalServer>
#include <QProcess>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QStandardPaths>
#include <QtTest>

#include <future>
#include <memory>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace kelto::app;
using kelto::platform::InstanceLock;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QString m_serverName;
    QString m_lockPath;

    static SingleInstanceTiming quickTiming()
    {
        SingleInstanceTiming t;
        t.oldLockProbeIntervalMs = 1;
        t.lockAttemptIntervalMs = 1;
        return t;
    }

    // The running instance: a server that collects what a start sends.
    struct RunningInstance
    {
        QLocalServer server;
        QByteArray received;
        int closed = 0;
        explicit RunningInstance(const QString &name)
        {
            QLocalServer::removeServer(name);
            server.listen(name);
            QObject::connect(&server, &QLocalServer::newConnection, [this] {
                QLocalSocket *socket = server.nextPendingConnection();
                QObject::connect(socket, &QLocalSocket::readyRead,
                                 [this, socket] { received += socket->readAll(); });
                QObject::connect(socket, &QLocalSocket::disconnected, [this, socket] {
                    received += socket->readAll();
                    ++closed;
                });
            });
        }
    };

    // A restart lock held by another process (another segment holder).
    static std::unique_ptr<QSharedMemory> holdRestartLock()
    {
        auto lock = std::make_unique<QSharedMemory>();
        useRestartLockKey(*lock);
        if (!lock->create(1))
            return nullptr;
        return lock;
    }

    bool check(InstanceLock &instanceLock, QSharedMemory &lock, const QStringList &args, int *boxes,
               const SingleInstanceTiming &timing = quickTiming())
    {
        instanceLock.setPath(m_lockPath);
        return checkSingleInstance(instanceLock, lock, QStringList{"Kelto Lumra"} + args, m_serverName, timing,
                                   [boxes] { ++*boxes; });
    }

    // A start whose instance lock is let go as it returns.
    bool check(QSharedMemory &lock, const QStringList &args, int *boxes)
    {
        InstanceLock instanceLock;
        return check(instanceLock, lock, args, boxes);
    }

    // The check on a thread of its own, as in a second process: it blocks
    // while it waits, and this thread plays the first instance meanwhile.
    std::future<bool> checkMeanwhile(InstanceLock &instanceLock, const SingleInstanceTiming &timing)
    {
        return std::async(std::launch::async, [this, &instanceLock, timing] {
            QSharedMemory lock;
            int boxes = 0;
            return check(instanceLock, lock, {}, &boxes, timing);
        });
    }

    static bool finishes(std::future<bool> &result)
    {
        return result.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    }

private slots:
    void init()
    {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        m_serverName = runtime + "/test-single-instance";
        m_lockPath = runtime + "/test-single-instance.lock";
    }

    // The first start holds the instance lock from its first step, long
    // before its wake-up server listens: a start in between waits for the
    // server and wakes it instead of running as a second instance.
    void startDuringTheFirstOnesStartUpWakesIt()
    {
        InstanceLock first(m_lockPath);
        QCOMPARE(first.tryLock(), InstanceLock::Result::Held);
        InstanceLock second;
        std::future<bool> result = checkMeanwhile(second, quickTiming());
        QTest::qWait(300);
        QVERIFY(result.wait_for(std::chrono::seconds(0)) == std::future_status::timeout);
        RunningInstance running(m_serverName);
        QVERIFY(running.server.isListening());
        QVERIFY(finishes(result));
        QVERIFY(!result.get());
        QVERIFY(!second.isHeld());
        QTRY_COMPARE_WITH_TIMEOUT(running.received, QByteArray("ACTIVATE"), 5000);
    }

    // The holder ended (its start failed, or it quit) while this start
    // waited: this one takes the lock and starts.
    void startGoesOnWhenTheHolderEnds()
    {
        auto first = std::make_unique<InstanceLock>(m_lockPath);
        QCOMPARE(first->tryLock(), InstanceLock::Result::Held);
        InstanceLock second;
        std::future<bool> result = checkMeanwhile(second, quickTiming());
        QTest::qWait(300);
        first.reset();
        QVERIFY(finishes(result));
        QVERIFY(result.get());
        QVERIFY(second.isHeld());
    }

    // A holder that never answers is not joined by a second instance.
    void startEndsWhenTheHolderNeverAnswers()
    {
        InstanceLock first(m_lockPath);
        QCOMPARE(first.tryLock(), InstanceLock::Result::Held);
        SingleInstanceTiming timing = quickTiming();
        timing.wakeUpRetryMs = 200;
        InstanceLock second;
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(!check(second, lock, {}, &boxes, timing));
        QVERIFY(!second.isHeld());
        QCOMPARE(boxes, 0);
    }

    // A restart is started by the program it replaces, which still holds
    // the instance lock: it is let through without it.
    void restartPassesWhileTheOldProgramHoldsTheLock()
    {
        InstanceLock old(m_lockPath);
        QCOMPARE(old.tryLock(), InstanceLock::Result::Held);
        RunningInstance running(m_serverName);
        InstanceLock restarted;
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(check(restarted, lock, {"--restart"}, &boxes));
        QVERIFY(!restarted.isHeld());
        QVERIFY(lock.isAttached());
    }

    void nothingRunningStarts()
    {
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(check(lock, {}, &boxes));
        QCOMPARE(boxes, 0);
        QVERIFY(!lock.isAttached()); // a normal start holds no lock
    }

    void runningInstanceIsWokenAndThisStartEnds_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no flag") << QStringList();
        // The flag is case-sensitive: another spelling is a normal start.
        QTest::newRow("flag in other case") << QStringList{"--Restart"};
    }

    void runningInstanceIsWokenAndThisStartEnds()
    {
        QFETCH(QStringList, args);
        RunningInstance running(m_serverName);
        QVERIFY(running.server.isListening());
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(!check(lock, args, &boxes));
        QTRY_COMPARE_WITH_TIMEOUT(running.received, QByteArray("ACTIVATE"), 5000);
        QCOMPARE(boxes, 0);
    }

    void restartInProgressRefusesNormalStart()
    {
        auto held = holdRestartLock();
        QVERIFY(held);
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(!check(lock, {}, &boxes));
        QCOMPARE(boxes, 1);
    }

    void restartPassesAndTakesTheLock_data()
    {
        QTest::addColumn<bool>("oldInstanceAnswers");
        QTest::newRow("old instance still answers") << true;
        QTest::newRow("old instance gone") << false;
    }

    void restartPassesAndTakesTheLock()
    {
        QFETCH(bool, oldInstanceAnswers);
        std::unique_ptr<RunningInstance> running;
        if (oldInstanceAnswers)
            running = std::make_unique<RunningInstance>(m_serverName);
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(check(lock, {"--restart"}, &boxes));
        QVERIFY(lock.isAttached());
        if (running) {
            // The restart connected, sent nothing and hung up.
            QTRY_COMPARE_WITH_TIMEOUT(running->closed, 1, 5000);
            QVERIFY(running->received.isEmpty());
        }
        // A later normal start wakes the old instance if it still answers,
        // else it meets the lock of this restarted process.
        QSharedMemory other;
        int otherBoxes = 0;
        QVERIFY(!check(other, {}, &otherBoxes));
        QCOMPARE(otherBoxes, oldInstanceAnswers ? 0 : 1);
    }

    void restartEndsWhenTheOldLockStaysHeld()
    {
        auto held = holdRestartLock();
        QVERIFY(held);
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(!check(lock, {"--restart"}, &boxes));
        QVERIFY(!lock.isAttached());
        QCOMPARE(boxes, 0);
    }

    // A restarted instance that crashed leaves its lock segment behind; the
    // next normal start must not take it for a restart in progress.
    void lockOfACrashedProcessDoesNotBlock()
    {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-restart-lock"});
        QVERIFY(holder.waitForStarted(10000));
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("held"));
        ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished(10000));

        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(check(lock, {}, &boxes));
        QCOMPARE(boxes, 0);
        QSharedMemory again;
        QVERIFY(check(again, {}, &boxes)); // and the leftover is gone for good
        QCOMPARE(boxes, 0);
    }

    void restartTakesTheLockOnceTheOldProcessLetGo()
    {
        auto held = holdRestartLock();
        QVERIFY(held);
        held.reset(); // the old process ended
        QSharedMemory lock;
        int boxes = 0;
        QVERIFY(check(lock, {"--restart"}, &boxes));
        QVERIFY(lock.isAttached());
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Child mode: hold the restart lock until killed, as a restarted instance does.
    if (argc > 1 && qstrcmp(argv[1], "--hold-restart-lock") == 0) {
        QSharedMemory lock;
        useRestartLockKey(lock);
        if (!lock.create(1))
            return 2;
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
