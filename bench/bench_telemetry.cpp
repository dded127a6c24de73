// How long a sample spends in the telemetry process: from its arrival at the
// simulator client to the last plug-in call, and to its frame written to the
// flight-data pipe. The stand-in simulator feeds the samples over its network
// protocol; recording plug-ins are loaded; a reader drains the pipe in a
// thread of its own. The floor is a bare loop that only copies a frame's
// 392 bytes into a local socket.
#include "tests/telemetry_process/plugins/FixtureTelemetryPlugins.h"
#include "tests/tools/SimStandIn.h"
#include "bench/BenchTable.h"
#include "tests/telemetry_process/plugins/TelemetryRecorder.h"
#include "platform/AppPaths.h"
#include "platform/LocalPipe.h"
#include "platform/ProcessControl.h"
#include "platform/TelemetryPipes.h"
#include "telemetry_process/MSFSClient.h"
#include "telemetry_process/TelemetryManager.h"
#include "telemetry_process/TelemetryProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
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
    parser.addOptions({samplesOption, rateOption});
    parser.process(app);
    const int samples = qMax(1, parser.value(samplesOption).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);

    registerTelemetryMetaTypes();
    QTemporaryDir appDir;
    kelto::platform::setApplicationDirPathForTesting(appDir.path());
    if (!kelto::test::installTelemetryPlugins(appDir.path())) {
        err << "cannot install the recording plug-ins\n";
        return 1;
    }
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });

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
    // The watch scans the process table on the thread that runs the plug-ins.
    std::vector<std::int64_t> scans;
    for (int i = 0; i < 200; ++i) {
        const std::int64_t start = nowNs();
        kelto::platform::findProcessesByProgramName(TelemetryManager::kSimulatorProgram);
        scans.push_back(nowNs() - start);
    }
    rows.push_back({"watch: one scan for the simulator process", scans, QString()});
    const kelto::bench::Row floor{"floor: copy 392 bytes into a local socket", measureFloor(samples),
                                      QString()};
    out << "telemetry process, " << count << " samples at " << parser.value(rateOption)
        << " Hz from the stand-in, 3 recording plug-ins, " << frames << " frames read from the pipe\n";
    kelto::bench::printTable(out, rows, floor);
    return count == samples ? 0 : 1;
}
