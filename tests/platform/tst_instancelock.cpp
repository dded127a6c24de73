// The instance lock: one holder at a time, let go on unlock, never kept by a
// child process, and nothing but a plain file of ours is locked.
#include "platform/InstanceLock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using kelto::platform::InstanceLock;

class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void oneHolderAtATime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("instance.lock");
        InstanceLock first(path);
        InstanceLock second(path);
        QCOMPARE(first.tryLock(), InstanceLock::Result::Held);
        QCOMPARE(first.tryLock(), InstanceLock::Result::Held);
        QCOMPARE(second.tryLock(), InstanceLock::Result::Busy);
        QVERIFY(!second.isHeld());
        QVERIFY(second.errorString().isEmpty());

        // A child started while the lock is held must not keep it.
        QProcess child;
        child.start("sleep", {"30"});
        QVERIFY(child.waitForStarted(10000));
        first.unlock();
        QCOMPARE(second.tryLock(), InstanceLock::Result::Held);
        QCOMPARE(first.tryLock(), InstanceLock::Result::Busy);
        child.kill();
        child.waitForFinished(10000);

        second.setPath(dir.filePath("other.lock")); // lets go of the old file
        QCOMPARE(first.tryLock(), InstanceLock::Result::Held);
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void onlyAPlainFileIsLocked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link") << "link";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder missing") << "missing";
        QTest::newRow("no path") << "";
    }
    void onlyAPlainFileIsLocked()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath("instance.lock");
        if (kind == "link") {
            QVERIFY(QFile::link(dir.filePath("target"), path));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "missing") {
            path = dir.filePath("gone/instance.lock");
        } else {
            path.clear();
        }
        InstanceLock lock(path);
        // Returns at once (a FIFO is not waited on) and creates nothing
        // through the link.
        QCOMPARE(lock.tryLock(), InstanceLock::Result::Failed);
        QVERIFY(!lock.errorString().isEmpty());
        QVERIFY(!lock.isHeld());
        QVERIFY(!QFile::exists(dir.filePath("target")));
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
