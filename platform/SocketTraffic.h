#pragma once

#include <QtGlobal>

namespace kelto::platform {

// Bytes a connected TCP socket has received so far, as the system counts
// them: everything the peer sent, control frames and data not yet read
// included. -1 when the system cannot tell.
qint64 tcpBytesReceived(qintptr socketDescriptor);

} // namespace kelto::platform
