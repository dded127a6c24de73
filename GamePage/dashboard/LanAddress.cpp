/*
 * Picks the address by rank: hostInterfaceAddresses flattens the interfaces into one list, rankOf
 * sorts each entry into a class, and chooseLanAddress keeps the first entry of the best class. The
 * choice depends only on the list passed in, not on the network.
 */
#include "GamePage/dashboard/LanAddress.h"

#include <QNetworkInterface>
#include <QStringList>

namespace kelto::dashboard {

namespace {

// Interfaces that Docker, libvirt, VirtualBox, VMware, LXC and VPN clients
// create: an address there is not on the phone's network.
bool looksVirtual(const QNetworkInterface &iface)
{
    static const QStringList prefixes = {"docker", "br-",    "veth",    "virbr",   "vboxnet",
                                         "vmnet",  "lxc",    "lxdbr",   "cni",     "flannel",
                                         "podman", "tun",    "tap",     "wg",      "zt",
                                         "tailscale"};
    if (iface.type() == QNetworkInterface::Virtual)
        return true;
    // Compared from the start of the name: "tun" covers tun0, while "br-" with its hyphen leaves a
    // plain br0 usable.
    for (const QString &prefix : prefixes) {
        if (iface.name().startsWith(prefix))
            return true;
    }
    return false;
}

// Lower is better; chooseLanAddress compares these values, so their order is the order of
// preference.
enum Rank { Home = 0, OtherPrivate = 1, Routable = 2, Unusable = 3 };

Rank rankOf(const InterfaceAddress &candidate)
{
    if (!candidate.up || candidate.loopback || candidate.virtualInterface)
        return Unusable;
    bool ok = false;
    const quint32 ip = candidate.address.toIPv4Address(&ok);
    if (!ok || candidate.address.protocol() != QAbstractSocket::IPv4Protocol)
        return Unusable;
    const quint32 a = ip >> 24;
    const quint32 b = (ip >> 16) & 0xFF;
    // From 224 up lie multicast and reserved addresses, which belong to no single host.
    if (a == 127 || (a == 169 && b == 254) || a == 0 || a >= 224)
        return Unusable;
    if (a == 192 && b == 168)
        return Home;
    if (a == 10 || (a == 172 && b >= 16 && b <= 31))
        return OtherPrivate;
    return Routable;
}

} // namespace

QList<InterfaceAddress> hostInterfaceAddresses()
{
    QList<InterfaceAddress> out;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = iface.flags();
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            out.append({iface.name(), flags.testFlag(QNetworkInterface::IsUp),
                        flags.testFlag(QNetworkInterface::IsLoopBack), looksVirtual(iface), entry.ip()});
        }
    }
    return out;
}

QString chooseLanAddress(const QList<InterfaceAddress> &addresses)
{
    QString best = QStringLiteral("127.0.0.1");
    Rank bestRank = Unusable;
    for (const InterfaceAddress &candidate : addresses) {
        const Rank rank = rankOf(candidate);
        // Strictly less: on a tie the earlier entry stays, and an Unusable one never replaces the
        // loopback default.
        if (rank < bestRank) {
            bestRank = rank;
            best = QHostAddress(candidate.address.toIPv4Address()).toString();
        }
    }
    return best;
}

} // namespace kelto::dashboard
