#pragma once

// The address of this computer that a phone on the same network can reach,
// for the dashboard's QR code.

#include <QHostAddress>
#include <QList>
#include <QString>

namespace kelto::dashboard {

// One address of one network interface, as the system lists them.
struct InterfaceAddress
{
    QString interfaceName;
    bool up = false;
    bool loopback = false;
    bool virtualInterface = false; // tunnels, bridges of containers and virtual machines
    QHostAddress address;
};

// Every address of every interface of this host, in the system's order.
QList<InterfaceAddress> hostInterfaceAddresses();

// The IPv4 address a phone should open, in this order of preference: the
// first 192.168.x.x, then the first other private address (10.x, 172.16.x to
// 172.31.x), then the first other routable one; interfaces that are down,
// loopback or virtual and link-local addresses are skipped. "127.0.0.1" when
// none is left.
QString chooseLanAddress(const QList<InterfaceAddress> &addresses);

} // namespace kelto::dashboard
