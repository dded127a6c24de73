/*
 * Turns the configuration text into a numeric IPv4 address and port, or into the default with a
 * reason. readConfig reads the file and passes its bytes to parseConfig, which first collects all
 * sections and only then checks the chosen one. Every failed check leaves through fallback, so a
 * caller gets an address to try either way and tells the cases apart by whether problem is empty.
 */
#include "platform/simconnect/SimConnectConfig.h"

#include "platform/AppPaths.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QList>

namespace kelto::platform::simconnect {

namespace {

// Keys of one section, names lower-cased.
using Section = QHash<QByteArray, QByteArray>;

// Leaves server at ServerAddress's own defaults, so a result with a problem carries no part of a
// rejected file.
ConfigResult fallback(const QString &problem)
{
    ConfigResult result;
    result.problem = problem;
    return result;
}

} // namespace

ConfigResult parseConfig(const QByteArray &text, std::uint32_t configIndex)
{
    const QByteArray indexed = "simconnect." + QByteArray::number(configIndex);
    QHash<QByteArray, Section> sections;
    QByteArray current;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        // With the mark left in place, a first line "[SimConnect]" would not start with '[' and,
        // having no '=', would make the whole file unreadable.
        if (line.startsWith("\xEF\xBB\xBF")) // a byte-order mark from a Windows editor
            line = line.mid(3).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return fallback(QStringLiteral("unreadable section line \"%1\"")
                                    .arg(QString::fromUtf8(line)));
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            sections[current]; // an empty section still counts as present
            continue;
        }
        // Splits at the first '=', so a value may hold more of them. A line without one gives -1
        // and "=500" gives 0; both reject the file.
        const int eq = line.indexOf('=');
        if (eq <= 0)
            return fallback(QStringLiteral("unreadable line \"%1\"").arg(QString::fromUtf8(line)));
        if (current.isEmpty())
            continue; // keys before any section belong to no server
        // "Port = 500" is stored as "port" with "500". A repeated key replaces the earlier value,
        // also when its section is opened a second time.
        sections[current].insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }

    const bool hasIndexed = sections.contains(indexed);
    if (!hasIndexed && !sections.contains("simconnect"))
        return fallback(QStringLiteral("no [SimConnect] section"));
    // One section is used whole: if [SimConnect.2] is chosen and lacks a port, the port of
    // [SimConnect] does not fill the gap.
    const Section section = sections.value(hasIndexed ? indexed : QByteArray("simconnect"));

    for (const char *key : {"protocol", "address", "port"}) {
        if (section.value(key).isEmpty())
            return fallback(QStringLiteral("no %1 given").arg(QString::fromLatin1(key)));
    }
    const QByteArray protocol = section.value("protocol");
    if (protocol.toLower() != "ipv4")
        return fallback(QStringLiteral("protocol \"%1\" is not supported, only IPv4")
                            .arg(QString::fromUtf8(protocol)));
    const QString address = QString::fromUtf8(section.value("address"));
    const QHostAddress host(address);
    if (host.protocol() != QAbstractSocket::IPv4Protocol)
        return fallback(QStringLiteral("address \"%1\" is not a numeric IPv4 address").arg(address));
    bool ok = false;
    const uint port = section.value("port").toUInt(&ok);
    // The range is checked before the cast to 16 bits, where 70000 would wrap to 4464.
    if (!ok || port == 0 || port > 65535)
        return fallback(QStringLiteral("port \"%1\" is not a port number")
                            .arg(QString::fromUtf8(section.value("port"))));

    ConfigResult result;
    result.server.address = host.toString();
    result.server.port = std::uint16_t(port);
    return result;
}

ConfigResult readConfig(std::uint32_t configIndex)
{
    const QString path = QDir(applicationDirPath()).filePath(QString::fromLatin1(kConfigFileName));
    // exists() follows links, so a link whose target is gone counts as absent; the second test
    // lets it go on to the read, which then gives the reason.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return fallback(QStringLiteral("%1 does not exist").arg(path));
    // A FIFO or device here would block the client's thread in open() or
    // read without end, and the simulator watch with it.
    const RegularFileRead read = readRegularFile(path, kMaxConfigBytes);
    if (!read.ok())
        return fallback(QStringLiteral("%1 is not read: %2").arg(path, read.reason));
    ConfigResult result = parseConfig(read.bytes, configIndex);
    if (!result.problem.isEmpty())
        result.problem = path + QStringLiteral(": ") + result.problem;
    return result;
}

} // namespace kelto::platform::simconnect
