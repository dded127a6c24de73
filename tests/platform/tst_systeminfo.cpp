// The system-information layer over a small fake system tree.
#include "platform/SystemInfo.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelto::platform;

namespace {

using kelto::test::writeFile;

// One adapter under sys/class/net: physical ones have a "device" entry.
void addAdapter(const QString &root, const QString &name, bool physical, bool up, int type,
                bool wireless)
{
    // Builds only the entries that these tests vary: the device and wireless folders count by
    // being there, flags and type by their content.
    const QString base = root + "/sys/class/net/" + name;
    QDir().mkpath(base);
    if (physical)
        QDir().mkpath(base + "/device");
    if (wireless)
        QDir().mkpath(base + "/wireless");
    // The lowest bit of the flags is the kernel's "interface is up" flag, so 0x1003 is up and
    // 0x1002 is down; the other bits are the same.
    writeFile(base + "/flags", up ? "0x1003\n" : "0x1002\n");
    writeFile(base + "/type", QByteArray::number(type) + "\n");
}

} // namespace

// Each test fills a fresh temporary root, and the code under test reads its /etc and /sys paths
// below it, so the results do not depend on the machine running the tests.
class TstSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        setSystemRootForTesting(m_root->path());
    }
    // Only the override is cleared here. The directory itself is removed when the next init()
    // replaces it or the test object is destroyed.
    void cleanup()
    {
        setSystemRootForTesting(QString());
    }

    void prettyName_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("double quoted") << QByteArray("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")
                                       << "Debian GNU/Linux 12 (bookworm)";
        QTest::newRow("single quoted") << QByteArray("PRETTY_NAME='Arch Linux'") << "Arch Linux";
        QTest::newRow("bare") << QByteArray("PRETTY_NAME=Gentoo") << "Gentoo";
        // Unescaped from C++, the file holds "My \"Own\" OS" between double quotes; the
        // backslashes must go and the inner quotes stay.
        QTest::newRow("escaped quote") << QByteArray("PRETTY_NAME=\"My \\\"Own\\\" OS\"") << "My \"Own\" OS";
        QTest::newRow("missing") << QByteArray("NAME=Debian\nID=debian\n") << "";
        QTest::newRow("empty") << QByteArray() << "";
        // The key must match from the start of the line; finding PRETTY_NAME somewhere inside it
        // is not enough.
        QTest::newRow("not a prefix match") << QByteArray("XPRETTY_NAME=foo") << "";
    }
    void prettyName()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QCOMPARE(parseOsReleasePrettyName(content), name);
    }

    void fullTree()
    {
        const QString r = m_root->path();
        writeFile(r + "/etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        // The spaces around the vendor check that the value is trimmed.
        writeFile(r + "/sys/class/dmi/id/sys_vendor", "  LENOVO \n");
        writeFile(r + "/sys/class/dmi/id/product_name", "20XW0026GE\n");
        addAdapter(r, "enp0s31f6", true, true, 1, false);
        // 772 is the kernel's type number for loopback and 1 the one for Ethernet. This adapter is
        // up but has no device entry.
        addAdapter(r, "lo", false, true, 772, false);
        addAdapter(r, "wlp2s0", true, true, 1, true);
        const SystemInfo info = readSystemInfo();
        QCOMPARE(info.os, QString("Debian GNU/Linux 12 (bookworm)"));
        QCOMPARE(info.osType, QString("Linux"));
        QCOMPARE(info.brand, QString("LENOVO"));
        QCOMPARE(info.model, QString("20XW0026GE"));
        QCOMPARE(info.networkType, QString("wifi")); // wireless wins, though wired comes first
    }

    void emptyTree()
    {
        const SystemInfo info = readSystemInfo();
        QCOMPARE(info.os, QString("Linux"));
        QVERIFY(info.brand.isEmpty() && info.model.isEmpty() && info.networkType.isEmpty());
        // Filled beforehand, so the checks prove that a failed query clears both strings.
        QString vendor = "x", name = "y";
        QVERIFY(!queryComputerProduct(vendor, name));
        QVERIFY(vendor.isEmpty() && name.isEmpty());
    }

    void oemPlaceholder_data()
    {
        QTest::addColumn<QByteArray>("vendor");
        QTest::addColumn<QString>("brand");
        QTest::newRow("exact") << QByteArray("To be filled by O.E.M.\n") << "";
        QTest::newRow("mixed case") << QByteArray("TO BE filled BY o.e.m.\n") << "";
        // The leading space makes this differ from the placeholder, while the line end in the rows
        // above does not. The text therefore counts as a real vendor and is trimmed only for the
        // result.
        QTest::newRow("padded is not the placeholder") << QByteArray(" To be filled by O.E.M.\n")
                                                       << "To be filled by O.E.M.";
        QTest::newRow("real") << QByteArray("Dell Inc.\n") << "Dell Inc.";
    }
    void oemPlaceholder()
    {
        QFETCH(QByteArray, vendor);
        QFETCH(QString, brand);
        writeFile(m_root->path() + "/sys/class/dmi/id/sys_vendor", vendor);
        // The model is the placeholder in every row, also beside a real vendor, so each field has
        // to be judged on its own.
        writeFile(m_root->path() + "/sys/class/dmi/id/product_name", "To be filled by O.E.M.\n");
        const SystemInfo info = readSystemInfo();
        QCOMPARE(info.brand, brand);
        QCOMPARE(info.model, QString());
    }

    void networkKinds_data()
    {
        // name, physical, up, type, wireless ... for two adapters
        QTest::addColumn<bool>("wiredUp");
        QTest::addColumn<bool>("wirelessPhysical");
        QTest::addColumn<bool>("wirelessUp");
        QTest::addColumn<QString>("kind");
        QTest::newRow("both up") << true << true << true << "wifi";
        QTest::newRow("wireless down") << true << true << false << "ethernet";
        // The wireless adapter is up but has no device entry, so the wired one decides.
        QTest::newRow("virtual wireless ignored") << true << false << true << "ethernet";
        QTest::newRow("all down") << false << true << false << "";
    }
    void networkKinds()
    {
        QFETCH(bool, wiredUp);
        QFETCH(bool, wirelessPhysical);
        QFETCH(bool, wirelessUp);
        QFETCH(QString, kind);
        addAdapter(m_root->path(), "eth0", true, wiredUp, 1, false);
        addAdapter(m_root->path(), "wlan0", wirelessPhysical, wirelessUp, 1, true);
        // Up in every row but not physical, so it must not count: with the other two down, the
        // expected kind is empty and not "ethernet".
        addAdapter(m_root->path(), "docker0", false, true, 1, false);
        QCOMPARE(queryNetworkType(), kind);
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(TstSystemInfo)
#include "tst_systeminfo.moc"
