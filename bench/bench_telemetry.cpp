// How long a sample spends in the telemetry process: from its arrival at the
// simulator client to the last plug-in call, and to its frame written to the
// flight-data pipe. The stand-in simulator feeds the samples over its network
// protocol; recording plug-ins are loaded; a reader drains the pipe in a
// thread of its own. The floor is a bare loop that only copies a frame's
// 392 bytes into a local socket.
//
// Then the same road with the three real plug-ins on four fake HID devices,
// in a process of its own (the host's plug-in list is process-wide): a
// flight through every vibration scene, from a sample's arrival to the last
// report queued, the last one a device took and the pipe frame; with it the
// process's CPU share, and its share while idle with no device and no
// simulator.
#include "tests/telemetry_process/plugins/FixtureTelemetryPlugins.h"
#include "tests/tools/SimStandIn.h"
#include "bench/BenchTable.h"
#include "tests/telemetry_process/plugins/TelemetryRecorder.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/fixtures/flights/SceneFlight.h"
#include "platform/AppPaths.h"
#include "platform/LocalPipe.h"
#include "platform/ProcessControl.h"
#include "telemetry_process/protocol/TelemetryFrame.h"
#include "telemetry_process/protocol/TelemetryPipes.h"
#include "telemetry_process/MSFSClient.h"
#include "telemetry_process/TelemetryManager.h"
#include "telemetry_process/TelemetryProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {
using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Times written by the client thread (arrivals) and the main thread (the rest).
struct Timeline
{
    explicit Timeline(int samples) : arrival(samples), lastPlugin(samples), frameWritten(samples) {}
    std::vector<std::int64_t> arrival;
    std::vector<std::int64_t> lastPlugin;
    std::vector<std::int64_t> frameWritten;
    std::atomic<int> arrived{0};
    int plugged = 0;
    int written = 0;
};
Timeline *g_timeline = nullptr;

void onArrival()
{
    const int index = g_timeline->arrived.load(std::memory_order_relaxed);
    if (index < int(g_timeline->arrival.size()))
        g_timeline->arrival[index] = nowNs();
    g_timeline->arrived.store(index + 1, std::memory_order_release);
}

class LastPluginClock : public kelto::test::TelemetryRecorder
{
public:
    explicit LastPluginClock(QString last) : m_last(std::move(last)) {}
    void initialized(const QString &) override {}
    void command(const QString &, const QString &) override {}
    void telemetryData(const QString &plugin, const MSFSTelemetryData &) override
    {
        if (plugin != m_last || g_timeline->plugged >= int(g_timeline->lastPlugin.size()))
            return;
        g_timeline->lastPlugin[g_timeline->plugged++] = nowNs();
    }

private:
    QString m_last;
};

// Reads a local socket to its end in a thread of its own; counts bytes.
class Drain
{
public:
    explicit Drain(const QString &address)
        : m_thread([this, address] {
              QLocalSocket socket;
              socket.connectToServer(address);
              if (!socket.waitForConnected(5000))
                  return;
              m_connected = true;
              while (!m_stop && socket.state() == QLocalSocket::ConnectedState) {
                  if (socket.waitForReadyRead(50))
                      m_bytes += socket.readAll().size();
              }
          })
    {
    }
    ~Drain()
    {
        m_stop = true;
        m_thread.join();
    }
    bool connected() const { return m_connected; }
    qint64 bytes() const { return m_bytes; }

private:
    std::atomic_bool m_stop{false};
    std::atomic_bool m_connected{false};
    std::atomic<qint64> m_bytes{0};
    std::thread m_thread;
};

std::vector<std::int64_t> differences(const std::vector<std::int64_t> &from,
                                      const std::vector<std::int64_t> &to, int count)
{
    std::vector<std::int64_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(to[i] - from[i]);
    return out;
}

// The floor: copy 392 bytes and write them to a connected local socket.
std::vector<std::int64_t> measureFloor(int iterations)
{
    QLocalServer server;
    const QString address = kelto::platform::localPipeAddress("kelto-bench-floor");
    QLocalServer::removeServer(address);
    if (!server.listen(address))
        return {};
    Drain drain(address);
    if (!server.waitForNewConnection(5000))
        return {};
    QLocalSocket *socket = server.nextPendingConnection();
    const MSFSTelemetryData data;
    char frame[kelto::telemetry::kFrameBytes];
    std::vector<std::int64_t> out;
    out.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        const std::int64_t start = nowNs();
        std::memcpy(frame, &data, sizeof(MSFSTelemetryValues));
        socket->write(frame, sizeof(frame));
        out.push_back(nowNs() - start);
        socket->flush(); // outside the timing: only the copy into the socket is the floor
    }
    return out;
}

// The real plug-ins' road, run by a copy of this program in an application
// directory of its own (--real-plugins), so that the plug-ins, which find
// their scene files beside the executable, see the same folder as the host.
// Per sample, one line on standard output of three figures in nanoseconds
// from its arrival: to the plug-ins' return (their last report queued), to
// the last report a fake device took from the SDKs' writers, and to its pipe
// frame written; then a line "cpu <share of a core>" over the flight. With
// --no-devices nothing is plugged: the second figure is then 0.
// With --idle neither devices nor a simulator: only the "cpu" line, measured
// over a few seconds after the plug-ins have started.
constexpr int kMaxWritesPerSample = 16;
std::vector<std::int64_t> g_writeTimes;
std::atomic<std::size_t> g_writeCount{0};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The share of a core this process used while `run` ran.
template <typename Run> double cpuShare(Run run)
{
    QElapsedTimer wall;
    const double before = cpuSeconds();
    wall.start();
    run();
    const double elapsed = double(qMax<qint64>(1, wall.nsecsElapsed())) / 1e9;
    return (cpuSeconds() - before) / elapsed;
}

// Runs the event loop until done() or boundMs. processEvents with a time
// limit never sleeps (it drops WaitForMoreEvents), so a loop of those would
// keep a core busy and spoil both the latencies and the CPU share; a timer
// wakes the waiting loop to look at done() instead.
template <typename Done> void runEventsUntil(Done done, qint64 boundMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    tick.start(20);
    while (!done() && elapsed.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// For each sample, the last fake-device write between its arrival and the next one's.
std::vector<std::int64_t> lastWrites(const std::vector<std::int64_t> &arrivals, int count)
{
    std::vector<std::int64_t> writes(g_writeTimes.begin(),
                                     g_writeTimes.begin() + std::min(g_writeCount.load(), g_writeTimes.size()));
    std::sort(writes.begin(), writes.end());
    std::vector<std::int64_t> out(count, 0);
    for (int i = 0; i < count; ++i) {
        const std::int64_t end = i + 1 < count ? arrivals[i + 1] : std::numeric_limits<std::int64_t>::max();
        auto last = std::lower_bound(writes.begin(), writes.end(), end);
        if (last != writes.begin() && *std::prev(last) >= arrivals[i])
            out[i] = *std::prev(last) - arrivals[i];
    }
    return out;
}

int runRealPlugins(int samples, const QString &rate, bool devices, bool idle)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    registerTelemetryMetaTypes();
    const QDir appDir(QCoreApplication::applicationDirPath());
    const QString replay = appDir.filePath("scenes.csv");
    if (!kelto::test::writeReplay(replay, kelto::test::everyScene(qMax(1, rate.toInt() / 2)))) {
        err << "cannot write the flight\n";
        return 1;
    }

    // Kept to the end of the process: the plug-ins' SDKs shut down when their
    // libraries go, after main.
    auto *bus = new kelto::test::InstalledFakeHidBus;
    g_writeTimes.resize(std::size_t(samples) * kMaxWritesPerSample);
    std::vector<std::pair<int, int>> opened; // device, collection the SDK opens
    const auto models = {kelto::test::fakedevices::yoke(), kelto::test::fakedevices::stick(),
                         kelto::test::fakedevices::throttle(), kelto::test::fakedevices::trimWheel()};
    for (const auto &model : devices ? models : std::initializer_list<kelto::test::FakeDeviceModel>{}) {
        const int id = bus->plug(model);
        bus->setWriteHandler(id, [](int, int, const kelto::test::Bytes &) {
            const std::size_t index = g_writeCount.fetch_add(1, std::memory_order_relaxed);
            if (index < g_writeTimes.size())
                g_writeTimes[index] = nowNs();
        });
        opened.emplace_back(id, model.primary);
    }

    Timeline timeline(samples);
    g_timeline = &timeline;
    MSFSClient::setSampleArrivalProbe(&onArrival);
    TelemetryProcess process;
    process.start();
    QElapsedTimer bound;
    bound.start();
    auto allOpen = [&] {
        for (const auto &[device, collection] : opened) {
            if (bus->openCount(device, collection) == 0)
                return false;
        }
        return true;
    };
    runEventsUntil(allOpen, 10000);
    if (!allOpen()) {
        err << "the plug-ins did not open every fake device\n";
        return 1;
    }
    if (idle) {
        // A plain event loop: the bench's own polling tick would be measured too.
        auto idleFor = [](int ms) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
        idleFor(2000); // start-up searches done
        out << "cpu " << cpuShare([&] { idleFor(20000); }) << "\n";
        return 0;
    }
    // The process's own frame writer, moved between two clocks: the plug-ins
    // still have each sample first, then the frame is written.
    TelemetryManager *manager = process.telemetryManager();
    QObject::disconnect(manager, &TelemetryManager::signalTelemetryDataUpdated, &process, nullptr);
    std::vector<std::int64_t> frameWritten(samples);
    QObject::connect(manager, &TelemetryManager::signalTelemetryDataUpdated, QCoreApplication::instance(),
                     [&](const MSFSTelemetryData &data) {
                         const bool counted = timeline.plugged < samples;
                         if (counted)
                             timeline.lastPlugin[timeline.plugged] = nowNs();
                         process.writeTelemetryFrame(data);
                         if (counted)
                             frameWritten[timeline.plugged++] = nowNs();
                     }, Qt::DirectConnection);
    Drain reader(kelto::platform::localPipeAddress(kelto::telemetry::kFlightDataPipeName));
    runEventsUntil([&] { return process.flightDataClient() != nullptr; }, 20000);

    kelto::test::SimStandIn simulator;
    if (!simulator.start(0, {"--rate", rate, "--frames", QString::number(samples), "--replay", replay})
        || !simulator.writeConfig(appDir.path())) {
        err << "the stand-in simulator did not start: " << simulator.errorString() << "\n";
        return 1;
    }
    bound.restart();
    const qint64 boundMs = 60000 + qint64(samples) * 1000 / qMax(1, rate.toInt()) * 2;
    const double cpu = cpuShare([&] { runEventsUntil([&] { return timeline.plugged >= samples; }, boundMs); });
    // The writers' last reports of the last sample.
    QThread::msleep(200);
    simulator.stop();
    MSFSClient::setSampleArrivalProbe(nullptr);
    process.telemetryManager()->destroyClient();

    const int count = qMin(timeline.plugged, qMin(timeline.arrived.load(std::memory_order_acquire), samples));
    const std::vector<std::int64_t> written = lastWrites(timeline.arrival, count);
    for (int i = 0; i < count; ++i)
        out << timeline.lastPlugin[i] - timeline.arrival[i] << " " << written[i] << " "
            << frameWritten[i] - timeline.arrival[i] << "\n";
    out << "cpu " << cpu << "\n";
    out.flush();
    return count == samples ? 0 : 1;
}

struct RealPluginFigures
{
    std::vector<std::int64_t> queued;
    std::vector<std::int64_t> written; // samples that wrote nothing are left out
    std::vector<std::int64_t> frame;
    double cpu = -1;
};

// Lays out an application directory (this program, the HID library, the
// real plug-ins), runs runRealPlugins there and reads its figures.
RealPluginFigures measureRealPlugins(const QStringList &arguments, QTextStream &err)
{
    QTemporaryDir appDir;
    const QString program = appDir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    bool installed = QFile::copy(QCoreApplication::applicationFilePath(), program)
        && QFile::copy(QStringLiteral(KELTO_APP_BUILD_DIR "/libkelto_hid.so"), appDir.filePath("libkelto_hid.so"))
        && QDir(appDir.path()).mkdir("telemetryPlugins");
    for (const QString &name : kelto::test::telemetryPluginNames()) {
        installed = installed
            && QFile::copy(QStringLiteral(KELTO_APP_BUILD_DIR "/telemetryPlugins/") + name + ".so",
                           appDir.filePath("telemetryPlugins/" + name + ".so"));
    }
    if (!installed) {
        err << "cannot lay out the real plug-ins' application directory\n";
        return {};
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, QStringList{"--real-plugins"} + arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
        err << "the real plug-ins' run did not finish\n";
        return {};
    }
    if (child.exitCode() != 0)
        err << "the real plug-ins' run ended with " << child.exitCode() << "\n";
    RealPluginFigures figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields[0] == "cpu") {
            figures.cpu = fields[1].toDouble();
        } else if (fields.size() == 3) {
            figures.queued.push_back(fields[0].toLongLong());
            if (fields[1].toLongLong() > 0)
                figures.written.push_back(fields[1].toLongLong());
            figures.frame.push_back(fields[2].toLongLong());
        }
    }
    return figures;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Latency of a sample through the telemetry process.");
    parser.addHelpOption();
    const QCommandLineOption samplesOption("samples", "Samples to feed (default 10000).", "n", "10000");
    const QCommandLineOption rateOption("rate", "Samples per second from the simulator (default 500).",
                                        "hz", "500");
    QCommandLineOption realPluginsOption("real-plugins", "Only the real plug-ins' run, one figure a line.");
    realPluginsOption.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption deviceSamplesOption("device-samples",
                                                 "Samples of the flight to the real plug-ins (default 1800).", "n",
                                                 "1800");
    const QCommandLineOption deviceRateOption("device-rate", "Rate of that flight (default 60).", "hz", "60");
    QCommandLineOption noDevicesOption("no-devices", "With --real-plugins: no device plugged.");
    noDevicesOption.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption idleOption("idle", "With --real-plugins: no device, no simulator, CPU share only.");
    idleOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({samplesOption, rateOption, deviceSamplesOption, deviceRateOption, realPluginsOption,
                       noDevicesOption, idleOption});
    parser.process(app);
    const int samples = qMax(1, parser.value(samplesOption).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (parser.isSet(realPluginsOption)) {
        const bool idle = parser.isSet(idleOption);
        return runRealPlugins(samples, parser.value(rateOption), !parser.isSet(noDevicesOption) && !idle, idle);
    }
    // First, while this process serves no pipe of the same name.
    const int deviceSamples = qMax(1, parser.value(deviceSamplesOption).toInt());
    const QStringList realArguments{"--samples", QString::number(deviceSamples), "--rate",
                                    parser.value(deviceRateOption)};
    const RealPluginFigures realPlugins = measureRealPlugins(realArguments, err);
    const RealPluginFigures noDevices = measureRealPlugins(realArguments + QStringList{"--no-devices"}, err);
    const RealPluginFigures idle = measureRealPlugins(realArguments + QStringList{"--idle"}, err);

    registerTelemetryMetaTypes();
    QTemporaryDir appDir;
    kelto::platform::setApplicationDirPathForTesting(appDir.path());
    if (!kelto::test::installTelemetryPlugins(appDir.path())) {
        err << "cannot install the recording plug-ins\n";
        return 1;
    }

    Timeline timeline(samples);
    g_timeline = &timeline;
    LastPluginClock recorder(kelto::test::telemetryPluginNames().last());
    kelto::test::setTelemetryRecorder(&recorder);
    MSFSClient::setSampleArrivalProbe(&onArrival);

    TelemetryProcess process;
    process.start();
    QObject::connect(process.telemetryManager(), &TelemetryManager::signalTelemetryDataUpdated, &app,
                     [&timeline] {
                         if (timeline.written < int(timeline.frameWritten.size()))
                             timeline.frameWritten[timeline.written++] = nowNs();
                     }, Qt::DirectConnection);
    Drain reader(kelto::platform::localPipeAddress(kelto::telemetry::kFlightDataPipeName));

    kelto::test::SimStandIn simulator;
    if (!simulator.start(0, {"--rate", parser.value(rateOption), "--frames", QString::number(samples)})
        || !simulator.writeConfig(appDir.path())) {
        err << "the stand-in simulator did not start: " << simulator.errorString() << "\n";
        return 1;
    }
    const qint64 boundMs = 60000 + qint64(samples) * 1000 / qMax(1, parser.value(rateOption).toInt()) * 2;
    runEventsUntil([&] { return timeline.written >= samples; }, boundMs);
    simulator.stop();
    MSFSClient::setSampleArrivalProbe(nullptr);
    process.telemetryManager()->destroyClient();

    const int arrived = qMin(timeline.arrived.load(std::memory_order_acquire), samples);
    const int count = qMin(arrived, qMin(timeline.plugged, timeline.written));
    if (count < samples || !reader.connected())
        err << "only " << count << " of " << samples << " samples went all the way\n";
    const qint64 frames = reader.bytes() / kelto::telemetry::kFrameBytes;

    std::vector<kelto::bench::Row> rows;
    rows.push_back({"telemetry: arrival -> last plug-in call",
                    differences(timeline.arrival, timeline.lastPlugin, count), "< 2 %"});
    rows.push_back({"telemetry: arrival -> pipe frame written",
                    differences(timeline.arrival, timeline.frameWritten, count), "< 2 %"});
    // The watch scans the process table in a thread of its own; what one scan
    // costs is shown for reference, it no longer lies on the samples' road.
    // Every process read, against the watch's look at a table it has seen.
    std::vector<std::int64_t> fullReads;
    std::vector<std::int64_t> looks;
    kelto::platform::ProgramWatch programWatch(TelemetryManager::kSimulatorProgram);
    for (int i = 0; i < 200; ++i) {
        std::int64_t start = nowNs();
        kelto::platform::findProcessesByProgramName(TelemetryManager::kSimulatorProgram);
        fullReads.push_back(nowNs() - start);
        start = nowNs();
        programWatch.scan();
        looks.push_back(nowNs() - start);
    }
    rows.push_back({"watch: every process read", fullReads, QString()});
    rows.push_back({"watch: one look, as it runs", looks, QString()});
    rows.push_back({"4 devices: arrival -> last report queued", realPlugins.queued, "< 2 %"});
    rows.push_back({"4 devices: arrival -> last report written", realPlugins.written, "< 10 %"});
    rows.push_back({"4 devices: arrival -> pipe frame written", realPlugins.frame, "< 2 %"});
    rows.push_back({"no device: arrival -> plug-ins done", noDevices.queued, QString()});
    const kelto::bench::Row floor{"floor: copy 392 bytes into a local socket", measureFloor(samples),
                                      QString()};
    out << "telemetry process, " << count << " samples at " << parser.value(rateOption)
        << " Hz from the stand-in, 3 recording plug-ins, " << frames << " frames read from the pipe; "
        << realPlugins.queued.size() << " samples at " << parser.value(deviceRateOption)
        << " Hz of a flight through every vibration scene to the 3 real plug-ins on 4 fake HID devices\n";
    kelto::bench::printTable(out, rows, floor);
    out << QString("telemetry process CPU, share of a core: %1 % at %2 Hz with 4 devices, %3 % idle with "
                   "none (goal with the hub <= 0.3 %)\n")
               .arg(100.0 * realPlugins.cpu, 0, 'f', 2).arg(parser.value(deviceRateOption))
               .arg(100.0 * idle.cpu, 0, 'f', 2);
    return count == samples && int(realPlugins.queued.size()) == deviceSamples
                   && int(noDevices.queued.size()) == deviceSamples && idle.cpu >= 0
               ? 0
               : 1;
}
