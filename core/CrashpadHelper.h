#pragma once

#include "platform/crashpad/CrashpadClient.h"

// Registers the main program with the crash reporter: starts the handler
// process from the application directory, which writes a dump into
// `crash_dump` when this process crashes. Nothing is uploaded.
class CrashpadHelper
{
public:
    static CrashpadHelper &instance();

    // Starts the handler; false (and logged) when it cannot be started.
    bool init();

    // The handler's process id, 0 before a successful start.
    pid_t handlerPid() const { return m_client.handlerPid(); }

    CrashpadHelper(const CrashpadHelper &) = delete;
    CrashpadHelper &operator=(const CrashpadHelper &) = delete;

private:
    CrashpadHelper() = default;

    kelto::platform::CrashpadClient m_client;
};
