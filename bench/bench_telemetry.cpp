// How long a sample spends in the telemetry process: from its arrival at the
// simulator client to the last plug-in call, and to its frame written to the
// flight-data pipe. The stand-in simulator feeds the samples over its network
// protocol; recording plug-ins are loaded; a reader drains the pipe in a
// thread of its own. The floor is a bare loop that only copies a frame's
// 392 bytes into a local socket.
//
// Then the same road with the three real plug-ins on the fake HID bus, in a
// process of its own (the host's plug-in list is process-wide): a flight
// through every vibration scene, from a sample's arrival to the last HID
// report its plug-ins wrote.
#include "tests/telemetry_process/plugins/FixtureTelemetryPlugins.h"
#include "tests/tools/SimStandIn.h"
#include "bench/BenchTable.h"
#include "tests/telemetry_process/plugins/TelemetryRecorder.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/fixtures/flights/SceneFlight.h"
#include "platform/AppPaths.h"
#include "platform/LocalPipe.h"
#include "platform/ProcessControl.h"
#include "platform/TelemetryPipes.h"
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

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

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
// their scene files beside the executable, see the same folder as the host:
// the time from each sample's arrival to the last HID write made while the
// plug-ins had it, one figure in nanoseconds per line on standard output.
// With --no-devices nothing is plugged: the figure is then the plug-ins'
// own cost up to the last one's return.
std::atomic<std::int64_t> g_lastHidWrite{0};

int runRealPlugins(int samples, const QString &rate, bool devices)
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
    std::vector<std::pair<int, int>> opened; // device, collection the SDK opens
    const auto models = {kelto::test::fakedevices::yoke(), kelto::test::fakedevices::stick(),
                         kelto::test::fakedevices::throttle(), kelto::test::fakedevices::trimWheel()};
    for (const auto &model : devices ? models : std::initializer_list<kelto::test::FakeDeviceModel>{}) {
        const int id = bus->plug(model);
        bus->setWriteHandler(id, [](int, int, const kelto::test::Bytes &) {
            g_lastHidWrite.store(nowNs(), std::memory_order_relaxed);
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
    while (!allOpen() && bound.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!allOpen()) {
        err << "the plug-ins did not open every fake device\n";
        return 1;
    }
    // Connected after the plug-ins: runs once they all had the sample.
    QObject::connect(process.telemetryManager(), &TelemetryManager::signalTelemetryDataUpdated,
                     QCoreApplication::instance(), [&timeline, devices] {
                         if (timeline.plugged < int(timeline.lastPlugin.size()))
                             timeline.lastPlugin[timeline.plugged++] =
                                 devices ? g_lastHidWrite.load(std::memory_order_relaxed) : nowNs();
                     }, Qt::DirectConnection);
    Drain reader(kelto::platform::localPipeAddress(kelto::telemetry::kFlightDataPipeName));

    kelto::test::SimStandIn simulator;
    if (!simulator.start(0, {"--rate", rate, "--frames", QString::number(samples), "--replay", replay})
        || !simulator.writeConfig(appDir.path())) {
        err << "the stand-in simulator did not start: " << simulator.errorString() << "\n";
        return 1;
    }
    bound.restart();
    const qint64 boundMs = 60000 + qint64(samples) * 1000 / qMax(1, rate.toInt()) * 2;
    while (timeline.plugged < samples && bound.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    simulator.stop();
    MSFSClient::setSampleArrivalProbe(nullptr);
    process.telemetryManager()->destroyClient();

    const int count = qMin(timeline.plugged, qMin(timeline.arrived.load(std::memory_order_acquire), samples));
    for (std::int64_t ns : differences(timeline.arrival, timeline.lastPlugin, count))
        out << ns << "\n";
    out.flush();
    return count == samples ? 0 : 1;
}

// Lays out an application directory (this program, the HID library, the
// real plug-ins), runs runRealPlugins there and reads its figures.
std::vector<std::int64_t> measureRealPlugins(const QStringList &arguments, QTextStream &err)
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
    std::vector<std::int64_t> out;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const qint64 ns = line.toLongLong(&ok);
        if (ok)
            out.push_back(ns);
    }
    return out;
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
    QCommandLineOption noDevicesOption("no-devices", "With --real-plugins: no device plugged.");
    noDevicesOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({samplesOption, rateOption, realPluginsOption, noDevicesOption});
    parser.process(app);
    const int samples = qMax(1, parser.value(samplesOption).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (parser.isSet(realPluginsOption))
        return runRealPlugins(samples, parser.value(rateOption), !parser.isSet(noDevicesOption));
    // First, while this process serves no pipe of the same name.
    const QStringList realArguments{"--samples", QString::number(samples), "--rate", parser.value(rateOption)};
    const std::vector<std::int64_t> realPlugins = measureRealPlugins(realArguments, err);
    const std::vector<std::int64_t> noDevices = measureRealPlugins(realArguments + QStringList{"--no-devices"}, err);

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
    QElapsedTimer bound;
    bound.start();
    const qint64 boundMs = 60000 + qint64(samples) * 1000 / qMax(1, parser.value(rateOption).toInt()) * 2;
    while (timeline.written < samples && bound.elapsed() < boundMs)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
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
    std::vector<std::int64_t> scans;
    for (int i = 0; i < 200; ++i) {
        const std::int64_t start = nowNs();
        kelto::platform::findProcessesByProgramName(TelemetryManager::kSimulatorProgram);
        scans.push_back(nowNs() - start);
    }
    rows.push_back({"watch: one scan for the simulator process", scans, QString()});
    rows.push_back({"3 real plug-ins: arrival -> last HID write", realPlugins, "< 2 %"});
    rows.push_back({"3 real plug-ins, no device: arrival -> done", noDevices, QString()});
    const kelto::bench::Row floor{"floor: copy 392 bytes into a local socket", measureFloor(samples),
                                      QString()};
    out << "telemetry process, " << count << " samples at " << parser.value(rateOption)
        << " Hz from the stand-in, 3 recording plug-ins, " << frames << " frames read from the pipe; "
        << realPlugins.size() << " samples of a flight through every vibration scene to the 3 real plug-ins"
        << " on the fake HID bus\n";
    kelto::bench::printTable(out, rows, floor);
    return count == samples && int(realPlugins.size()) == samples && int(noDevices.size()) == samples ? 0 : 1;
}
