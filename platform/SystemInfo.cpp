/*
 * Collects the system's name, the computer's maker and model and the kind of network from small
 * text files under /etc, /usr/lib and /sys. readSystemInfo runs the separate queries and fills in
 * defaults where they find nothing. All paths pass through rooted, which puts the test root in
 * front, and file contents come through readSmallFile, which limits their length. The root is
 * shared by the whole process, so changing it affects every later query.
 */
#include "platform/SystemInfo.h"

#include "platform/TestOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace kelto::platform {

namespace {

constexpr char kOsType[] = "Linux";
constexpr char kOemPlaceholder[] = "To be filled by O.E.M.";
constexpr int kIffUp = 0x1;      // IFF_UP in /sys/class/net/<if>/flags
constexpr int kArphrdEther = 1;  // ARPHRD_ETHER in /sys/class/net/<if>/type
constexpr qint64 kMaxSysFile = 64 * 1024;

TestOverride<QString> &rootOverride()
{
    static TestOverride<QString> root;
    return root;
}

// Plain joining, so the path must start with "/": root "/tmp/t" and "/etc/os-release" give
// "/tmp/t/etc/os-release".
QString rooted(const QString &absolute)
{
    return rootOverride().valueOr(QString()) + absolute;
}

// A longer file is cut at kMaxSysFile, not refused. When the open fails, *out keeps what it held.
bool readSmallFile(const QString &path, QByteArray *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *out = file.read(kMaxSysFile);
    return true;
}

QString readSysText(const QString &path, bool *ok)
{
    QByteArray bytes;
    *ok = readSmallFile(path, &bytes);
    // Just the one line break that sysfs adds is removed; other whitespace stays for the caller to
    // judge.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

QString withoutPlaceholder(const QString &value)
{
    return value.compare(QLatin1String(kOemPlaceholder), Qt::CaseInsensitive) == 0 ? QString() : value;
}

} // namespace

void setSystemRootForTesting(const QString &root)
{
    rootOverride().set(root);
}

QString parseOsReleasePrettyName(const QByteArray &content)
{
    for (const QByteArray &rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith("PRETTY_NAME="))
            continue;
        // sizeof counts the closing zero byte, so 13 - 1 = 12 characters are skipped.
        QByteArray value = line.mid(int(sizeof("PRETTY_NAME=") - 1));
        // The length test keeps a lone quote from counting as both opening and closing, and
        // front() from being called on an empty value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front()) {
            const char quote = value.front();
            value = value.mid(1, value.size() - 2);
            // As in a shell, backslash escapes count inside double quotes but are literal inside
            // single ones. A backslash at the very end is kept.
            if (quote == '"') {
                QByteArray unescaped;
                for (int i = 0; i < value.size(); ++i) {
                    if (value[i] == '\\' && i + 1 < value.size())
                        ++i;
                    unescaped.append(value[i]);
                }
                value = unescaped;
            }
        }
        return QString::fromUtf8(value).trimmed();
    }
    return {};
}

bool queryComputerProduct(QString &vendor, QString &name)
{
    vendor.clear();
    name.clear();
    bool vendorOk = false;
    bool nameOk = false;
    const QString v = readSysText(rooted("/sys/class/dmi/id/sys_vendor"), &vendorOk);
    const QString n = readSysText(rooted("/sys/class/dmi/id/product_name"), &nameOk);
    // One readable file is enough for true; the other value then stays empty.
    if (!vendorOk && !nameOk)
        return false;
    vendor = withoutPlaceholder(v);
    name = withoutPlaceholder(n);
    return true;
}

QString queryNetworkType()
{
    const QDir netDir(rooted("/sys/class/net"));
    QString result;
    const QStringList names = netDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &ifName : names) {
        const QString base = netDir.filePath(ifName);
        if (!QFileInfo::exists(base + "/device"))
            continue; // virtual adapter (loopback, bridge, tunnel, ...)
        bool ok = false;
        // The flags are hexadecimal text: 0x1003 & 0x1 is 1, so that adapter is up, while 0x1002
        // gives 0 and is skipped.
        const int flags = readSysText(base + "/flags", &ok).trimmed().toInt(nullptr, 16);
        if (!ok || !(flags & kIffUp))
            continue;
        // This must come before the type test, because wireless adapters usually report the
        // Ethernet type too.
        if (QFileInfo::exists(base + "/wireless") || QFileInfo::exists(base + "/phy80211"))
            return QStringLiteral("wifi");
        // The loop goes on after an Ethernet hit, since a later adapter may be wireless and takes
        // precedence. ok is tested last because the read on the left sets it.
        if (readSysText(base + "/type", &ok).trimmed().toInt() == kArphrdEther && ok)
            result = QStringLiteral("ethernet");
    }
    return result;
}

SystemInfo readSystemInfo()
{
    SystemInfo info;
    info.osType = QLatin1String(kOsType);
    QByteArray osRelease;
    // The second place is tried when the first cannot be opened, not when it merely lacks a name.
    if (!readSmallFile(rooted("/etc/os-release"), &osRelease))
        readSmallFile(rooted("/usr/lib/os-release"), &osRelease);
    info.os = parseOsReleasePrettyName(osRelease);
    if (info.os.isEmpty())
        info.os = info.osType;
    QString vendor;
    QString name;
    if (queryComputerProduct(vendor, name)) {
        info.brand = vendor.trimmed();
        info.model = name.trimmed();
    }
    info.networkType = queryNetworkType();
    return info;
}

} // namespace kelto::platform
