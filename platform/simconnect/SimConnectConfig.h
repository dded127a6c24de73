#pragma once

// Where the simulator's SimConnect server listens: SimConnect.cfg in the
// application directory, in the format the SDK reads:
//
//   [SimConnect]            (or [SimConnect.N], picked by the configuration index)
//   Protocol=IPv4
//   Address=127.0.0.1
//   Port=500
//
// Only IPv4 with a numeric address is spoken here (no name lookups). A missing
// or unusable file gives the default, 127.0.0.1 port 500, with the reason.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kelto::platform::simconnect {

struct ServerAddress
{
    QString address = QStringLiteral("127.0.0.1");
    std::uint16_t port = 500;
};

struct ConfigResult
{
    ServerAddress server;  // the default when problem is set
    QString problem;       // why the default is used; empty when the file gave the address
};

// The file's name, in the application directory.
inline constexpr char kConfigFileName[] = "SimConnect.cfg";
// A larger file is not read (a real one has a few lines).
inline constexpr qint64 kMaxConfigBytes = 64 * 1024;

// Parses the text of a SimConnect.cfg. A [SimConnect.N] section for the index
// wins over a plain [SimConnect] one.
ConfigResult parseConfig(const QByteArray &text, std::uint32_t configIndex);
// Reads SimConnect.cfg from the application directory and parses it; only a
// regular file (or a link to one; no FIFO or device) of at most
// kMaxConfigBytes is read.
ConfigResult readConfig(std::uint32_t configIndex);

} // namespace kelto::platform::simconnect
