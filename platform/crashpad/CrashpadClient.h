#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kelto::platform {

// The crash reporter's client side. StartHandler starts the out-of-process
// handler and installs the crash signal handlers of this process: when it
// crashes, the crashed thread tells the handler over a socket opened here
// (async-signal-safe writes only), waits for the handler to write the dump
// into the database folder, then dies with its original signal.
// Nothing is uploaded; the upload address must be empty. A handler that
// dies is not started again (restartable is accepted and has no effect).
class CrashpadClient
{
public:
    CrashpadClient() = default;
    ~CrashpadClient() = default;
    CrashpadClient(const CrashpadClient &) = delete;
    CrashpadClient &operator=(const CrashpadClient &) = delete;

    // False when the handler cannot be started (missing or not executable,
    // an upload address given, or the handler did not report ready in a
    // synchronous start). One handler per process: a second call is refused.
    bool StartHandler(const QString &handler, const QString &database, const QString &metricsDir,
                      const QString &url, const QMap<QString, QString> &annotations,
                      const QStringList &arguments, bool restartable, bool asynchronousStart,
                      const QStringList &attachments);

    // The handler's process id, 0 before a successful start.
    pid_t handlerPid() const { return m_handlerPid; }

private:
    pid_t m_handlerPid = 0;
};

} // namespace kelto::platform
