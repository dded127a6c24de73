// How long the program takes from its start to the line that says its main
// window is shown, and how much private memory its process tree then holds,
// against a bare window (a frameless widget with one browser view on
// about:blank). Both are started alternately, each run a first start in fresh
// folders of its own; the real program talks only to a stand-in server on
// loopback. Private memory is the USS of every process of the started
// session (Private_Clean + Private_Dirty of /proc/<pid>/smaps_rollup), read a
// fixed settle time after the line, when the browser processes have started.
#include "tests/fixtures/StandInServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {
const QString kShownLine = QStringLiteral("[Main] 主界面窗口正常展示");
constexpr int kPollMs = 2;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// The session id of a process (field 6 of /proc/<pid>/stat), -1 when gone.
qint64 sessionOf(const QString &pid)
{
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold blanks and parentheses: fields follow the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 3 ? fields.at(3).toLongLong() : -1;
}

// Private bytes of one process, 0 when it is gone or not readable.
qint64 privateBytes(const QString &pid)
{
    QFile rollup("/proc/" + pid + "/smaps_rollup");
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    qint64 kib = 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            kib += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return kib * 1024;
}

// CPU time (user + system, in clock ticks) of one process, 0 when gone.
qint64 cpuTicks(const QString &pid)
{
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
}

// The CPU ticks of each program of a session, by its short name.
QMap<QString, qint64> sessionCpuTicks(qint64 session)
{
    QMap<QString, qint64> ticks;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric || sessionOf(entry) != session)
            continue;
        QFile comm("/proc/" + entry + "/comm");
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : entry;
        ticks[name] += cpuTicks(entry);
    }
    return ticks;
}

qint64 sessionPrivateBytes(qint64 session)
{
    qint64 total = 0;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (numeric && sessionOf(entry) == session)
            total += privateBytes(entry);
    }
    return total;
}

// The build's application folder without what a run of the program leaves
// there, so every run is a first start.
bool copyAppFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList runState{"/log", "/config", "/cache", "/tmp"};
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(from.size());
        if (std::any_of(runState.begin(), runState.end(),
                        [&](const QString &top) { return relative == top || relative.startsWith(top + "/"); }))
            continue;
        const QString target = to + relative;
        const QFileInfo info = it.fileInfo();
        if (info.isDir() ? !QDir().mkpath(target) : !QFile::copy(source, target))
            return false;
    }
    return true;
}

struct Sample
{
    double startMs = 0;
    double privateMiB = 0;
    // Share of a core per program of the tree while it sat idle (idle runs only).
    QMap<QString, double> idleShare;
};

struct Subject
{
    QString name;
    QString program;
    QString installFrom; // application folder to copy for each run; empty for none
    QString installAs;   // the program's file name in that copy
    QString logFile;     // relative to the copy; empty: the line comes on standard output
};

class Runner
{
public:
    Runner(const QString &serviceUrl, int settleMs, int boundMs)
        : m_serviceUrl(serviceUrl), m_settleMs(settleMs), m_boundMs(boundMs)
    {
    }

    // idleMs > 0: after the memory, the CPU the tree uses while nothing happens.
    std::optional<Sample> run(const Subject &subject, QTextStream &err, int idleMs = 0)
    {
        QTemporaryDir root;
        if (!root.isValid())
            return std::nullopt;
        const QString app = root.filePath("app");
        for (const char *folder : {"home", "config", "data", "cache", "runtime", "tmp", "app"})
            QDir().mkpath(root.filePath(folder));
        QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString program = subject.program;
        if (!subject.installFrom.isEmpty()) {
            program = app + "/" + subject.installAs;
            if (!copyAppFolder(subject.installFrom, app) || (QFile::exists(program) && !QFile::remove(program))
                || !QFile::copy(subject.program, program)) {
                err << subject.name << ": copying the application folder failed\n";
                return std::nullopt;
            }
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        env.insert("XDG_CACHE_HOME", root.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
        env.insert("TMPDIR", root.filePath("tmp"));
        env.insert("KELTO_TEST_SERVICE_URL", m_serviceUrl);

        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(app);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardErrorFile(QProcess::nullDevice());
        QByteArray out;
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [&] { out += process.readAllStandardOutput(); });
        const QString logPath = subject.logFile.isEmpty() ? QString() : app + "/" + subject.logFile;
        auto shown = [&] {
            if (logPath.isEmpty())
                return QString::fromUtf8(out).contains(kShownLine);
            QFile log(logPath);
            return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(kShownLine);
        };

        QElapsedTimer clock;
        clock.start();
        // In a session of its own, so its whole tree is found and ended by that id.
        process.start("setsid", {program});
        if (!process.waitForStarted(10000)) {
            err << subject.name << ": does not start\n";
            return std::nullopt;
        }
        const qint64 session = process.processId();
        const bool seen = waitFor(shown, m_boundMs, process);
        const double startMs = double(clock.nsecsElapsed()) / 1e6;
        std::optional<Sample> sample;
        if (seen) {
            waitFor([] { return false; }, m_settleMs, process);
            sample = Sample{startMs, double(sessionPrivateBytes(session)) / (1024.0 * 1024.0), {}};
            if (idleMs > 0 && process.state() != QProcess::NotRunning) {
                const QMap<QString, qint64> before = sessionCpuTicks(session);
                waitFor([] { return false; }, idleMs, process);
                const QMap<QString, qint64> after = sessionCpuTicks(session);
                const double ticksPerSecond = double(::sysconf(_SC_CLK_TCK));
                for (auto it = after.begin(); it != after.end(); ++it)
                    sample->idleShare[it.key()] =
                        double(it.value() - before.value(it.key())) / ticksPerSecond / (idleMs / 1000.0);
            }
            if (process.state() == QProcess::NotRunning) {
                err << subject.name << ": ended during the settle time\n";
                sample.reset();
            }
        } else {
            err << subject.name << ": no shown line within " << m_boundMs << " ms\n";
        }
        end(process, session);
        return sample;
    }

private:
    // Runs the event loop (the stand-in server answers meanwhile) until done
    // holds, the process ended, or the bound passed.
    bool waitFor(const std::function<bool()> &done, int boundMs, QProcess &process)
    {
        QElapsedTimer waited;
        waited.start();
        QEventLoop loop;
        QTimer poll;
        bool result = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done()) {
                result = true;
                loop.quit();
            } else if (process.state() == QProcess::NotRunning || waited.elapsed() >= boundMs) {
                loop.quit();
            }
        });
        poll.start(kPollMs);
        loop.exec();
        return result;
    }

    static void end(QProcess &process, qint64 session)
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(session), SIGTERM);
            if (!process.waitForFinished(10000))
                process.kill();
            process.waitForFinished(10000);
        }
        // Browser helpers and the telemetry process, by the session's id.
        ::kill(-pid_t(session), SIGKILL);
    }

    QString m_serviceUrl;
    int m_settleMs;
    int m_boundMs;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Start-up time and private memory of the program against a bare window.");
    parser.addHelpOption();
    const QCommandLineOption runsOption("runs", "Runs of each, alternating (default 13).", "n", "13");
    const QCommandLineOption settleOption("settle-ms", "Wait after the shown line before reading memory.",
                                          "ms", "2000");
    parser.addOption(runsOption);
    parser.addOption(settleOption);
    const QCommandLineOption idleOption("idle-ms", "Idle time over which the program's CPU is read (0: none).",
                                        "ms", "30000");
    parser.addOption(idleOption);
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int settleMs = std::max(0, parser.value(settleOption).toInt());
    const int idleMs = std::max(0, parser.value(idleOption).toInt());

    QTextStream out(stdout);
    QTextStream err(stderr);
    kelto::test::StandInServer services;
    if (!services.listen()) {
        err << "the stand-in server does not listen\n";
        return 1;
    }
    const Subject bare{"bare window", QStringLiteral(KELTO_BARE_WINDOW), QString(), QString(), QString()};
    const Subject real{"program", QStringLiteral(KELTO_PROGRAM_UNDER_TEST), QStringLiteral(KELTO_APP_BUILD_DIR),
                       QStringLiteral(KELTO_MAIN_PROGRAM_NAME), QStringLiteral("log/KELTOLUMRA.log")};
    Runner runner(services.baseUrl(), settleMs, 60000);
    std::vector<double> bareMs, bareMiB, realMs, realMiB;
    // A first start of each that is not counted: the system's file cache is warm for both.
    runner.run(bare, err);
    runner.run(real, err);
    for (int i = 0; i < runs; ++i) {
        for (const Subject *subject : {&bare, &real}) {
            const std::optional<Sample> sample = runner.run(*subject, err);
            if (!sample)
                return 1;
            (subject == &bare ? bareMs : realMs).push_back(sample->startMs);
            (subject == &bare ? bareMiB : realMiB).push_back(sample->privateMiB);
        }
    }
    const double bms = median(bareMs), rms = median(realMs), bmem = median(bareMiB), rmem = median(realMiB);
    out << QString("%1 %2 %3 %4\n").arg("measure (median)", -34).arg("bare", 10).arg("program", 10).arg("ratio", 7);
    out << QString("%1 %2 %3 %4   goal <= 2.00\n")
               .arg("start -> window shown, ms", -34).arg(bms, 10, 'f', 0).arg(rms, 10, 'f', 0)
               .arg(rms / std::max(1.0, bms), 7, 'f', 2);
    out << QString("%1 %2 %3 %4   goal <= 1.50\n")
               .arg("private memory of the tree, MiB", -34).arg(bmem, 10, 'f', 1).arg(rmem, 10, 'f', 1)
               .arg(rmem / std::max(1.0, bmem), 7, 'f', 2);
    out << "runs of each: " << runs << ", memory read " << settleMs << " ms after the shown line\n";
    if (idleMs > 0) {
        const std::optional<Sample> idle = runner.run(real, err, idleMs);
        if (!idle)
            return 1;
        double total = 0;
        QStringList parts;
        for (auto it = idle->idleShare.begin(); it != idle->idleShare.end(); ++it) {
            total += it.value();
            parts << QString("%1 %2 %").arg(it.key()).arg(100.0 * it.value(), 0, 'f', 2);
        }
        out << QString("idle CPU of the program's tree over %1 s, no device, no simulator: %2 % of a core "
                       "(%3)   goal hub + telemetry process <= 0.3 %\n")
                   .arg(idleMs / 1000).arg(100.0 * total, 0, 'f', 2).arg(parts.join(", "));
    }
    return 0;
}
