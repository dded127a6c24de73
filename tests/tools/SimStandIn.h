#pragma once

// Runs the stand-in flight simulator (tools/sim_standin) for a test: started
// through a link named "FlightSimulator2024.exe" in a folder of its own, so
// that a process watch that looks for the simulator by name finds it, on a
// free port of 127.0.0.1 (or the one given). Ended by its process id.
//
// Stand-in options a test may pass in extraArgs: "--rate <hz>" (frames per
// second, default 60), "--frames <n>" (after n frames that reached a client:
// quit message, then it ends), "--replay <csv>" (a recorded flight).

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace kelto::test {

class SimStandIn
{
public:
    SimStandIn();
    ~SimStandIn(); // stops it
    SimStandIn(const SimStandIn &) = delete;
    SimStandIn &operator=(const SimStandIn &) = delete;

    // The name the simulator's process has.
    static QString processName(); // "FlightSimulator2024.exe"
    // The built stand-in program.
    static QString programPath();

    // Starts it and waits (10 s at most) until it listens. port 0 picks a
    // free one. False, with errorString(), when it does not come up.
    bool start(std::uint16_t port = 0, const QStringList &extraArgs = {});
    bool isRunning() const;
    std::uint16_t port() const { return m_port; }
    qint64 pid() const;
    QString errorString() const { return m_error; }

    // Writes SimConnect.cfg for this stand-in into an application directory.
    bool writeConfig(const QString &appDir) const;

    // A command on its standard input: "quit" (quit message to every client,
    // connections closed, it keeps serving), "drop" (connections closed
    // without a quit message), "exit" (quit message, then it ends).
    void command(const QByteArray &line);

    // What it has received, as written after each change: {"clients": [{
    // "client", "name", "protocol", "connected", "definitions": {"<id>":
    // [{"name", "units", "type", "epsilon", "datumId"}]}, "refused": [...],
    // "requests": [...]}]}, oldest client first.
    QJsonObject received() const;

    // "exit", then waits for it to end (killed by pid after timeoutMs). True
    // when it ended by itself with exit code 0.
    bool stop(int timeoutMs = 5000);
    // Waits for it to end by itself; true when it did, with exit code 0.
    bool waitForExit(int timeoutMs);
    // Kills it at once by pid (a simulator crash).
    void kill();
    // What it wrote on standard error (its log).
    QByteArray log();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    std::uint16_t m_port = 0;
    QString m_error;
    QByteArray m_log;
};

} // namespace kelto::test
