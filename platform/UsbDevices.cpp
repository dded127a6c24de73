#include "platform/UsbDevices.h"

#include "platform/TestOverride.h"

#include <QDir>
#include <QFile>

namespace kelto::platform {

namespace {

constexpr char kSystemRoot[] = "/sys/bus/usb/devices";

TestOverride<QString> &rootOverride()
{
    static TestOverride<QString> root;
    return root;
}

// First line of a small attribute file, trimmed; empty when unreadable.
QString readAttribute(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine(256)).trimmed();
}

// A four-digit hex id as the kernel writes it ("3416"); anything else is refused.
bool readHexId(const QString &path, QString *out)
{
    const QString text = readAttribute(path);
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || text.isEmpty() || value > 0xFFFF)
        return false;
    *out = QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    return true;
}

} // namespace

QString usbDeviceRoot()
{
    return rootOverride().valueOr(QString::fromLatin1(kSystemRoot));
}

void setUsbDeviceRootForTesting(const QString &root)
{
    rootOverride().set(root);
}

QStringList presentUsbInstanceIds()
{
    const QDir root(usbDeviceRoot());
    QStringList ids;
    // The system folder holds symbolic links to the device folders.
    const QStringList entries =
        root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        const QString dir = root.filePath(entry);
        QString vid;
        QString pid;
        if (!readHexId(dir + "/idVendor", &vid) || !readHexId(dir + "/idProduct", &pid))
            continue; // interfaces and hubs' ports carry no ids
        QString instance = readAttribute(dir + "/serial");
        if (instance.isEmpty())
            instance = entry;
        ids << QStringLiteral("USB\\VID_%1&PID_%2\\%3").arg(vid, pid, instance);
    }
    return ids;
}

} // namespace kelto::platform
