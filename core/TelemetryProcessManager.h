#pragma once

#include <QPointer>
#include <QProcess>
#include <QString>

// Holds the telemetry child process (KeltoTelemetryProcess in the application
// directory): ends any copy of that file left running by this user (copies
// of other installations are theirs), starts one child
// without arguments and copies its output into the log; kills it at exit.
// GUI thread only.
class TelemetryProcessManager
{
public:
    static TelemetryProcessManager &instance();
    ~TelemetryProcessManager();

    bool start();            // true when the child has started
    void stop();             // nothing when no child runs
    void killStaleProcess(); // ends this user's processes of executablePath()

    static QString executableName();
    static QString executablePath(); // in the application directory
    qint64 childProcessId() const; // 0 while no child is held

    // Test seam: how long a stale copy gets to end before it is killed.
    static void setStaleWaitForTesting(int ms);

    TelemetryProcessManager(const TelemetryProcessManager &) = delete;
    TelemetryProcessManager &operator=(const TelemetryProcessManager &) = delete;

private:
    TelemetryProcessManager() = default;

    // Guarded: the child is parented to the application, which may delete it
    // before this function-local static dies.
    QPointer<QProcess> m_process;
};
