/*
 * Drives a simulator program as a child process. start() links the program under the simulator's
 * name, launches it and reads its standard output until it announces its port, which writeConfig()
 * then hands to clients. Commands go in through standard input, received() reads back the JSON
 * file the child was told to write, and stop(), waitForExit() and kill() end the run or wait for
 * its end.
 */
#include "tests/tools/SimStandIn.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace kelto::test {

namespace {
constexpr int kStartTimeoutMs = 10000;
}

SimStandIn::SimStandIn()
{
    // The channels must stay apart: start() searches standard output for the port, while log()
    // gathers standard error.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

SimStandIn::~SimStandIn()
{
    // Runs before the members are destroyed, so the child has been told to end, or killed, before
    // its temporary folder is removed.
    if (isRunning())
        stop(2000);
}

QString SimStandIn::processName()
{
    return QStringLiteral("FlightSimulator2024.exe");
}

QString SimStandIn::programPath()
{
    return QStringLiteral(KELTO_SIM_STANDIN_PATH);
}

bool SimStandIn::start(std::uint16_t port, const QStringList &extraArgs)
{
    m_error.clear();
    m_log.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString link = QDir(m_dir.path()).filePath(processName());
    // The link stays in the folder, so a second start() on the same object reuses it instead of
    // failing to create it again.
    if (!QFileInfo::exists(link) && !QFile::link(programPath(), link)) {
        m_error = QStringLiteral("cannot link %1 as %2").arg(programPath(), link);
        return false;
    }
    QStringList args = {QStringLiteral("--port"), QString::number(port), QStringLiteral("--dump-definitions"),
                        QDir(m_dir.path()).filePath(QStringLiteral("received.json"))};
    // args.last() is the dump path only until extraArgs are appended. Removing the old file keeps
    // received() from returning the previous run's data.
    QFile::remove(args.last());
    args += extraArgs;
    m_process.start(link, args);
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("does not start: %1").arg(m_process.errorString());
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray out;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Ends early if the child exits, for instance on a bad option, instead of waiting out the full
    // 10 s.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (m_process.canReadLine() || m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            out += m_process.readAllStandardOutput();
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(out));
            if (match.hasMatch()) {
                // The port is taken from the announcement, not from the argument, because with
                // port 0 the number is known only once the child has bound it.
                m_port = std::uint16_t(match.captured(1).toUInt());
                return true;
            }
        }
    }
    kill(); // also collects what it wrote before it ended
    m_error = QStringLiteral("does not listen: %1").arg(QString::fromUtf8(log()));
    return false;
}

bool SimStandIn::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

qint64 SimStandIn::pid() const
{
    return m_process.processId();
}

bool SimStandIn::writeConfig(const QString &appDir) const
{
    QFile file(QDir(appDir).filePath(QStringLiteral("SimConnect.cfg")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // m_port is 0 until a start() has succeeded, so call this after it.
    const QByteArray text = "[SimConnect]\r\nProtocol=IPv4\r\nAddress=127.0.0.1\r\nPort="
                            + QByteArray::number(m_port) + "\r\n";
    return file.write(text) == text.size();
}

void SimStandIn::command(const QByteArray &line)
{
    m_process.write(line + '\n');
    // Pushes the line out now, since a test may have no event loop running to do it. It waits for
    // the write, not for the command to take effect.
    m_process.waitForBytesWritten(1000);
}

// Gives an empty object while the file does not exist yet, and also when its content does not
// parse, so tests should poll for what they expect.
QJsonObject SimStandIn::received() const
{
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("received.json")));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// If the child has already ended, the result judges that earlier exit. Having to kill it counts as
// failure.
bool SimStandIn::stop(int timeoutMs)
{
    if (!isRunning())
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    command("exit");
    if (m_process.waitForFinished(timeoutMs))
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    kill();
    return false;
}

bool SimStandIn::waitForExit(int timeoutMs)
{
    // On a timeout the child is left running, unlike in stop().
    if (isRunning() && !m_process.waitForFinished(timeoutMs))
        return false;
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void SimStandIn::kill()
{
    if (isRunning()) {
        m_process.kill(); // SIGKILL to this process id only
        // Waits for the end so that isRunning() turns false and the exit status is available to
        // the caller.
        m_process.waitForFinished(5000);
    }
}

QByteArray SimStandIn::log()
{
    // Reading drains the channel, so the text is added to m_log; repeated calls then return the
    // whole log since the last start().
    m_log += m_process.readAllStandardError();
    return m_log;
}

} // namespace kelto::test
