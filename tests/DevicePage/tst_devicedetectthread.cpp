// Detection against a fake USB device folder: matching, arrival, removal,
// re-arrival and the three watch-list operations, cycle by cycle.
#include "DevicePage/devices/DeviceDetectThread.h"
#include "platform/UsbDevices.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the system's USB device folder: each node is a subfolder with idVendor and
// idProduct files. The constructor points the platform code at the temporary folder and the
// destructor clears that again. The setting is global, so use one tree at a time and declare it
// before the thread that polls it.
class FakeUsbTree
{
public:
    FakeUsbTree() { kelto::platform::setUsbDeviceRootForTesting(dir.path()); }
    ~FakeUsbTree() { kelto::platform::setUsbDeviceRootForTesting(QString()); }

    // The ids are hexadecimal text without a prefix and end in a newline, as Linux writes them in
    // sysfs; "3416" therefore matches an entry made with 0x3416.
    void plug(const QString &node, const QByteArray &vid, const QByteArray &pid)
    {
        QDir(dir.path()).mkpath(node);
        write(node + "/idVendor", vid + "\n");
        write(node + "/idProduct", pid + "\n");
    }
    void unplug(const QString &node) { QDir(dir.filePath(node)).removeRecursively(); }

    QTemporaryDir dir;

private:
    void write(const QString &rel, const QByteArray &data)
    {
        QFile f(dir.filePath(rel));
        // A failed QVERIFY here leaves only this helper: the test is marked failed, but its caller
        // runs on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
};

} // namespace

// Most tests call pollOnce() themselves, so each call is exactly one detection cycle and the
// signals can be counted right after it. Only the last two start the real thread.
class TestDeviceDetectThread : public QObject
{
    Q_OBJECT

private slots:
    void entryTexts()
    {
        // Ids become four upper-case digits padded with zeros, so 0xA3 gives "00A3".
        const DeviceMatchEntry e(0xA3, 0x00f1, "com.kelto.a");
        QCOMPARE(e.vidHex, QString("00A3"));
        QCOMPARE(e.pidHex, QString("00F1"));
    }

    void matching_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << "USB\\VID_0A3C&PID_00F1\\5&1A2B" << true;
        QTest::newRow("lower case") << "usb\\vid_0a3c&pid_00f1\\5&1a2b" << true;
        QTest::newRow("other pid") << "USB\\VID_0A3C&PID_00F2\\5&1A2B" << false;
        QTest::newRow("other vid") << "USB\\VID_0A3D&PID_00F1" << false;
        // The two ids need not be adjacent, but as the next row shows, each needs its VID_ or PID_
        // prefix.
        QTest::newRow("apart") << "HID\\VID_0A3C&MI_00\\PID_00F1" << true;
        QTest::newRow("no prefix") << "USB\\0A3C&00F1" << false;
    }
    void matching()
    {
        QFETCH(QString, id);
        QFETCH(bool, matches);
        const QList<DeviceMatchEntry> entries{DeviceMatchEntry(0x0A3C, 0x00F1, "uid")};
        QCOMPARE(DeviceDetectThread::presentKeys({id}, entries).size(), matches ? 1 : 0);
    }

    void arrivalRemovalAndReArrival()
    {
        FakeUsbTree tree;
        tree.plug("1-1", "3416", "0001"); // plugged before the watch list exists
        DeviceDetectThread thread;
        QSignalSpy arrived(&thread, &DeviceDetectThread::signalDeviceArrived);
        QSignalSpy removed(&thread, &DeviceDetectThread::signalDeviceRemoved);

        // With an empty watch list a plugged device is not announced, and this cycle must not mark
        // it as already seen.
        thread.pollOnce();
        QCOMPARE(arrived.size(), 0);

        thread.setMatchEntries({DeviceMatchEntry(0x3416, 0x0001, "com.kelto.wheel")});
        // Three cycles over an unchanged device give one signal, since only changes are told.
        for (int i = 0; i < 3; ++i)
            thread.pollOnce();
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.at(0).at(0).toString(), QString("com.kelto.wheel"));

        tree.unplug("1-1");
        thread.pollOnce();
        // The second cycle checks that the removal is not repeated.
        thread.pollOnce();
        QCOMPARE(removed.size(), 1);

        tree.plug("1-1", "3416", "0001");
        thread.pollOnce();
        QCOMPARE(arrived.size(), 2);
    }

    // Several devices changing in one cycle are told in watch-list order,
    // arrivals and removals interleaved as the list has them (here not the
    // order of their ids).
    void oneCycleTellsChangesInListOrder()
    {
        FakeUsbTree tree;
        tree.plug("1-2", "0001", "0005");
        DeviceDetectThread thread;
        // Sorted by id the order would be y, z, x, so a result in id order cannot pass by chance.
        thread.setMatchEntries({DeviceMatchEntry(0x0002, 0x0009, "x"), DeviceMatchEntry(0x0001, 0x0005, "y"),
                                DeviceMatchEntry(0x0001, 0x0007, "z")});
        QStringList told;
        // Both signals append to one list, because two separate spies would lose the order between
        // arrivals and removals. The direct connection fills it during pollOnce().
        connect(&thread, &DeviceDetectThread::signalDeviceArrived, this,
                [&told](const QString &uid) { told << "+" + uid; }, Qt::DirectConnection);
        connect(&thread, &DeviceDetectThread::signalDeviceRemoved, this,
                [&told](const QString &uid) { told << "-" + uid; }, Qt::DirectConnection);
        thread.pollOnce();
        QCOMPARE(told, QStringList{"+y"});

        told.clear();
        // All three changes fall between two polls, so a single cycle has to report them together.
        tree.plug("1-1", "0002", "0009");
        tree.unplug("1-2");
        tree.plug("1-3", "0001", "0007");
        thread.pollOnce();
        QCOMPARE(told, (QStringList{"+x", "-y", "+z"}));
    }

    void watchListOperations()
    {
        FakeUsbTree tree;
        tree.plug("1-1", "3416", "0001");
        DeviceDetectThread thread;
        QSignalSpy arrived(&thread, &DeviceDetectThread::signalDeviceArrived);
        QSignalSpy removed(&thread, &DeviceDetectThread::signalDeviceRemoved);
        const DeviceMatchEntry wheel(0x3416, 0x0001, "wheel");
        const DeviceMatchEntry pedal(0x3416, 0x0002, "pedal");

        thread.setMatchEntries({wheel});
        thread.pollOnce();
        QCOMPARE(arrived.size(), 1);

        // A list that keeps the entry keeps its state: no new arrival.
        thread.setMatchEntries({pedal, wheel});
        thread.pollOnce();
        QCOMPARE(arrived.size(), 1);

        // Dropped and restored: announced again.
        thread.setMatchEntries({pedal});
        // The wheel is still plugged in while off the list, so this cycle forgets its state
        // without telling a removal.
        thread.pollOnce();
        thread.setMatchEntries({pedal, wheel});
        thread.pollOnce();
        QCOMPARE(arrived.size(), 2);
        QCOMPARE(removed.size(), 0);

        // Reset: exactly one new arrival.
        thread.resetMatchState("wheel");
        thread.pollOnce();
        thread.pollOnce();
        QCOMPARE(arrived.size(), 3);

        // Removed from the list: unplugging tells nothing.
        thread.removeMatchEntry("wheel");
        QCOMPARE(thread.watchList().size(), 1);
        tree.unplug("1-1");
        thread.pollOnce();
        QCOMPARE(removed.size(), 0);
    }

    void removeMatchEntryDropsFirstOnly()
    {
        DeviceDetectThread thread;
        // Both entries share the uid, so only the product id tells which one is left.
        thread.setMatchEntries({DeviceMatchEntry(1, 1, "a"), DeviceMatchEntry(1, 2, "a")});
        thread.removeMatchEntry("a");
        QCOMPARE(thread.watchList().size(), 1);
        QCOMPARE(thread.watchList().at(0).pid, quint16(2));
    }

    void unreadableRootSeesNothing()
    {
        FakeUsbTree tree;
        tree.plug("1-1", "3416", "0001");
        DeviceDetectThread thread;
        QSignalSpy removed(&thread, &DeviceDetectThread::signalDeviceRemoved);
        QSignalSpy arrived(&thread, &DeviceDetectThread::signalDeviceArrived);
        thread.setMatchEntries({DeviceMatchEntry(0x3416, 0x0001, "wheel")});
        thread.pollOnce();
        // A root that cannot be read counts as no devices: the wheel is told as removed, and
        // pointing back to the tree announces it a second time.
        kelto::platform::setUsbDeviceRootForTesting(tree.dir.filePath("missing"));
        thread.pollOnce();
        QCOMPARE(removed.size(), 1);
        kelto::platform::setUsbDeviceRootForTesting(tree.dir.path());
        thread.pollOnce();
        QCOMPARE(arrived.size(), 2);
    }

    void threadDeliversQueuedAndStops()
    {
        FakeUsbTree tree;
        DeviceDetectThread thread;
        thread.setPollIntervalMs(5);
        QSignalSpy arrived(&thread, &DeviceDetectThread::signalDeviceArrived);
        QSignalSpy removed(&thread, &DeviceDetectThread::signalDeviceRemoved);
        thread.setMatchEntries({DeviceMatchEntry(0x3416, 0x0001, "wheel")});
        thread.start();
        tree.plug("1-1", "3416", "0001");
        // Waits for the arrival before unplugging; otherwise the device could come and go between
        // two polls and give no signal at all.
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 5000);
        tree.unplug("1-1");
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 5000);
        thread.stop();
        // The thread must have ended before the object goes, because destroying a running QThread
        // aborts the program.
        QVERIFY(thread.wait(5000));
    }

    void stopRightAfterStartIsKept()
    {
        DeviceDetectThread thread;
        thread.start();
        // stop() may run before the new thread has begun its loop. The request must survive that,
        // or the wait below would time out.
        thread.stop();
        QVERIFY(thread.wait(5000));
    }
};

// Detection needs no windows, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestDeviceDetectThread)
#include "tst_devicedetectthread.moc"
