#pragma once

#include <QString>

class QLocalServer;

namespace kelto::platform {

// Named local pipes between our own processes: sockets in the user's runtime
// folder (which only the user may enter), so a pipe name is private to the
// user who runs the program.

// The address to listen on or connect to for a pipe name.
QString localPipeAddress(const QString &name);

// Listens on the pipe, with access for the owner only. A socket file left by a
// process that died is removed first; one that a live server answers on is
// left alone, and the listen then fails (the server's errorString says why).
bool listenLocalPipe(QLocalServer &server, const QString &name);

} // namespace kelto::platform
