// The present-USB-device layer over a fake device folder: which folders count
// as devices and the instance ids they give.
#include "platform/UsbDevices.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestUsbDevices : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root;

    void write(const QString &rel, const QByteArray &data)
    {
        kelto::test::writeFile(root.filePath(rel), data);
    }

private slots:
    void init() { kelto::platform::setUsbDeviceRootForTesting(root.path()); }
    // The temporary folder lives as long as the test object, so it is emptied and made again after
    // each test. Otherwise the devices of one test would turn up in the next.
    void cleanup()
    {
        kelto::platform::setUsbDeviceRootForTesting(QString());
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
    }

    void instanceIds()
    {
        write("1-2/idVendor", "3416\n");
        write("1-2/idProduct", "a001\n");
        // The ids come out as four upper-case hex digits, so "00a3" gives VID_00A3 and the short
        // "0F1" is padded to PID_00F1. The serial, once trimmed, takes the place of the folder
        // name as the last part; 1-2 has no serial and keeps its folder name.
        write("1-3/idVendor", "00a3\n");
        write("1-3/idProduct", "0F1\n");
        write("1-3/serial", "SN 42\n");
        write("1-2:1.0/bInterfaceClass", "03\n"); // an interface: no ids
        write("usb1/idVendor", "zz\n");            // unreadable ids
        write("usb1/idProduct", "0001\n");
        // Hex 12345 needs 17 bits, so the whole folder is left out, not cut down to 2345.
        write("2-1/idVendor", "12345\n");          // wider than 16 bits
        write("2-1/idProduct", "0001\n");
        QCOMPARE(kelto::platform::presentUsbInstanceIds(),
                 (QStringList{"USB\\VID_3416&PID_A001\\1-2", "USB\\VID_00A3&PID_00F1\\SN 42"}));
    }

    void missingFolderGivesNothing()
    {
        kelto::platform::setUsbDeviceRootForTesting(root.filePath("absent"));
        QVERIFY(kelto::platform::presentUsbInstanceIds().isEmpty());
    }

    void systemFolderByDefault()
    {
        // Undoes the override that init() has just set, so the built-in path shows.
        kelto::platform::setUsbDeviceRootForTesting(QString());
        QCOMPARE(kelto::platform::usbDeviceRoot(), QString("/sys/bus/usb/devices"));
    }
};

QTEST_GUILESS_MAIN(TestUsbDevices)
#include "tst_usbdevices.moc"
