/*
 * Asks the kernel for a TCP socket's statistics and picks out the received-byte counter.
 */
#include "platform/SocketTraffic.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kelto::platform {

qint64 tcpBytesReceived(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return -1;
    tcp_info info{};
    socklen_t size = sizeof(info);
    // An older kernel fills in a shorter tcp_info; unless size reaches past the counter, its
    // initial zero would pass for a real count.
    if (getsockopt(int(socketDescriptor), IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received)))
        return -1;
    return qint64(info.tcpi_bytes_received);
}

} // namespace kelto::platform
