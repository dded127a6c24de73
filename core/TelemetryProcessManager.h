#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QString>

class QTimer;

namespace kelto::core {

// How long to wait before starting the telemetry child again after it ended
// on its own: 1 s, doubling with each quick end up to 30 s; a child that ran
// for a minute or more counts as healthy, so its end is retried after 1 s.
class RestartBackoff
{
public:
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kMaxDelayMs = 30000;
    static constexpr qint64 kHealthyUptimeMs = 60000;

    // The delay before the next start, given how long the child ran.
    int nextDelayMs(qint64 uptimeMs);

private:
    int m_lastDelayMs = 0;
};

} // namespace kelto::core

// Holds the telemetry child process (KeltoTelemetryProcess in the application
// directory): ends any copy of that file left running by this user (copies
// of other installations are theirs), starts one child
// without arguments and copies its output into the log; kills it at exit.
// A child that ends without stop() asking (a crash, a kill, an exit) is
// logged with its exit code or signal and started again after a back-off;
// stop() never leads to a restart. GUI thread only.
class TelemetryProcessManager
{
public:
    static TelemetryProcessManager &instance();
    ~TelemetryProcessManager();

    bool start();            // true when the child has started
    void stop();             // nothing when no child runs; cancels a pending restart
    void killStaleProcess(); // ends this user's processes of executablePath()

    static QString executableName();
    static QString executablePath(); // in the application directory
    qint64 childProcessId() const; // 0 while no child is held
    bool restartPending() const;

    // Test seam: how long a stale copy gets to end before it is killed.
    static void setStaleWaitForTesting(int ms);

    TelemetryProcessManager(const TelemetryProcessManager &) = delete;
    TelemetryProcessManager &operator=(const TelemetryProcessManager &) = delete;

private:
    TelemetryProcessManager() = default;
    void onChildEnded(QProcess *process, int exitCode, QProcess::ExitStatus status);
    void restart();

    // Guarded: the child and the timer are parented to the application,
    // which may delete them before this function-local static dies.
    QPointer<QProcess> m_process;
    QPointer<QTimer> m_restartTimer;
    kelto::core::RestartBackoff m_backoff;
    QElapsedTimer m_uptime; // since the child last started
};
