#pragma once

// SIGTERM (the desktop at logout), SIGINT and SIGHUP end the Qt event loop
// like a quit from the tray, so the normal shutdown runs. The signal handler
// only writes one byte to a socket; the loop does the rest.
namespace kelto::app {

void quitOnTerminationSignals();

} // namespace kelto::app
