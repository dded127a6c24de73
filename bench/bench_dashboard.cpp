// How late a sample reaches a phone: from its frame written to the
// flight-data pipe to the dashboard message received by a WebSocket client on
// loopback, with 1 and with 20 clients connected, in milliseconds and as a
// multiple of the 33 ms broadcast interval; and how busy the hub's thread is
// while it streams, as a share of one core. Frames are written at 60 Hz, and
// at 24 Hz (a simulator slower than the broadcast rate), from a thread of
// their own; the clients, each from a loopback address of its own as phones
// on a network are, live in another thread; the dashboard runs in the main
// thread as it does in the hub.
#include "GamePage/dashboard/DashboardController.h"
#include "GamePage/dashboard/LocalWebSocketServer.h"
#include "bench/BenchTable.h"
#include "platform/LocalPipe.h"
#include "telemetry_process/protocol/TelemetryFrame.h"
#include "telemetry_process/protocol/TelemetryPipes.h"
#include "telemetry_process/MSFSTelemetryData.h"
#include "telemetry_process/TelemetryProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QTcpSocket>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <time.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kTickNs = kelto::dashboard::kBroadcastIntervalMs * 1e6;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::int64_t threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The telemetry process's side: frames numbered by their altitude field.
struct Writer
{
    std::vector<std::int64_t> writtenAt;
    std::atomic<bool> listening{false};
    std::atomic<int> written{0};
    std::atomic<bool> stop{false};

    void run(int samples, int intervalUs)
    {
        writtenAt.assign(std::size_t(samples), 0);
        QLocalServer server;
        if (!kelto::platform::listenLocalPipe(server, kelto::telemetry::kFlightDataPipeName))
            return;
        listening = true;
        if (!server.waitForNewConnection(30000))
            return;
        QLocalSocket *pipe = server.nextPendingConnection();
        // Wait for the go (clients connected) before the first frame.
        while (!stop && written.load() < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto next = Clock::now();
        for (int i = 0; i < samples && !stop; ++i) {
            MSFSTelemetryData data;
            data.cameraState = 2;
            data.indicatedAltitude = i;
            writtenAt[std::size_t(i)] = nowNs();
            pipe->write(kelto::telemetry::encodeFrame(data));
            pipe->waitForBytesWritten(1000);
            written = i + 1;
            next += std::chrono::microseconds(intervalUs);
            std::this_thread::sleep_until(next);
        }
        pipe->waitForBytesWritten(1000);
    }
};

// The phones: each message's arrival against its frame's writing. Each is a
// minimal WebSocket client over a socket bound to its own loopback address
// (the server lets one address hold only a few connections).
class Clients : public QObject
{
public:
    Clients(const Writer &writer, quint16 port, int count)
        : m_writer(writer), m_port(port), m_count(count)
    {
    }
    void open()
    {
        for (int i = 0; i < m_count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            QTcpSocket *raw = socket.get();
            auto buffer = std::make_shared<QByteArray>();
            auto upgraded = std::make_shared<bool>(false);
            connect(raw, &QTcpSocket::connected, this, [raw] {
                raw->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
            });
            connect(raw, &QTcpSocket::readyRead, this, [this, raw, buffer, upgraded] {
                const std::int64_t at = nowNs();
                *buffer += raw->readAll();
                if (!*upgraded) {
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    buffer->remove(0, end + 4);
                    *upgraded = true;
                }
                readFrames(*buffer, at);
            });
            raw->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + i)));
            raw->connectToHost(QHostAddress::LocalHost, m_port);
            m_sockets.push_back(std::move(socket));
        }
    }
    void close() { m_sockets.clear(); }
    std::vector<std::int64_t> latencies()
    {
        QMutexLocker lock(&m_mutex);
        return m_latencies;
    }

private:
    // Server frames are unmasked; text frames carry the messages.
    void readFrames(QByteArray &buffer, std::int64_t at)
    {
        while (buffer.size() >= 2) {
            const auto *b = reinterpret_cast<const unsigned char *>(buffer.constData());
            qint64 length = b[1] & 0x7f;
            int header = 2;
            if (length == 126) {
                if (buffer.size() < 4)
                    return;
                length = (b[2] << 8) | b[3];
                header = 4;
            } else if (length == 127) {
                return; // no message is that long
            }
            if (buffer.size() < header + length)
                return;
            if ((b[0] & 0x0f) == 0x1)
                record(buffer.mid(header, int(length)), at);
            buffer.remove(0, header + int(length));
        }
    }
    void record(const QByteArray &text, std::int64_t at)
    {
        const int id = int(QJsonDocument::fromJson(text).object()["indicatedAltitude"].toDouble());
        if (id >= 0 && id < int(m_writer.writtenAt.size())) {
            QMutexLocker lock(&m_mutex);
            m_latencies.push_back(at - m_writer.writtenAt[std::size_t(id)]);
        }
    }

    const Writer &m_writer;
    quint16 m_port;
    int m_count;
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    QMutex m_mutex;
    std::vector<std::int64_t> m_latencies;
};

// Runs the event loop (blocking between events, as the hub does) until done
// holds or the bound passes.
template <typename Done>
void runUntil(Done done, qint64 boundMs)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() >= boundMs)
            loop.quit();
    });
    check.start(10);
    loop.exec();
}

struct Result
{
    std::vector<std::int64_t> latencies;
    double cpuShare = 0;
    bool ok = false;
};

Result run(int clientCount, int samples, int intervalUs)
{
    Result result;
    Writer writer;
    writer.written = -1; // held until the clients are in
    std::unique_ptr<QThread> writerThread(QThread::create([&] { writer.run(samples, intervalUs); }));
    writerThread->start();
    runUntil([&] { return writer.listening.load(); }, 10000);

    DashboardController dashboard(kelto::dashboard::DashboardEndpoints{QHostAddress::LocalHost, 0, 0}, nullptr);
    QThread clientThread;
    clientThread.start();
    auto *clients = new Clients(writer, dashboard.wsServer()->serverPort(), clientCount);
    clients->moveToThread(&clientThread);
    QMetaObject::invokeMethod(clients, [clients] { clients->open(); }, Qt::BlockingQueuedConnection);
    runUntil([&] { return dashboard.wsServer()->clientCount() == clientCount && dashboard.isPipeConnected(); },
             30000);

    const std::int64_t cpuStart = threadCpuNs();
    const std::int64_t wallStart = nowNs();
    writer.written = 0;
    runUntil([&] { return writer.written == samples; }, 60000 + qint64(samples) * intervalUs / 500);
    // The last samples' messages.
    runUntil([] { return false; }, 200);
    result.cpuShare = double(threadCpuNs() - cpuStart) / double(nowNs() - wallStart);
    result.ok = writer.written == samples && dashboard.wsServer()->clientCount() == clientCount;

    writer.stop = true;
    writerThread->wait();
    QMetaObject::invokeMethod(clients, [clients] { clients->close(); }, Qt::BlockingQueuedConnection);
    result.latencies = clients->latencies();
    QMetaObject::invokeMethod(clients, [clients] { delete clients; }, Qt::BlockingQueuedConnection);
    clientThread.quit();
    clientThread.wait();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The dashboard's own log lines are not the benchmark's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtWarningMsg && !text.contains(QStringLiteral("遥测管道")))
            QTextStream(stderr) << text << "\n";
    });
    QCommandLineParser parser;
    parser.setApplicationDescription("Latency from the flight-data pipe to a phone's WebSocket.");
    parser.addHelpOption();
    const QCommandLineOption samplesOption("samples", "Frames to write per run (default 600).", "n", "600");
    parser.addOption(samplesOption);
    parser.process(app);
    const int samples = qMax(10, parser.value(samplesOption).toInt());

    QTextStream out(stdout);
    out << QString("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg("measure", -44).arg("messages", 9).arg("p50 ms", 8).arg("p99 ms", 8)
               .arg("p50 / tick", 11).arg("p99 / tick", 11).arg("p99 goal", 9).arg("hub CPU / core", 15);
    struct Case
    {
        int clients;
        int hz;
    };
    int status = 0;
    for (const Case c : {Case{1, 60}, Case{20, 60}, Case{1, 24}}) {
        const Result result = run(c.clients, samples, 1000000 / c.hz);
        if (!result.ok || result.latencies.empty())
            status = 1;
        const double p50 = kelto::bench::percentile(result.latencies, 50) / kTickNs;
        const double p99 = kelto::bench::percentile(result.latencies, 99) / kTickNs;
        out << QString("%1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(QString("pipe frame -> WebSocket, %1 Hz, %2 client%3")
                            .arg(c.hz).arg(c.clients).arg(c.clients > 1 ? "s" : ""), -44)
                   .arg(result.latencies.size(), 9)
                   .arg(p50 * kTickNs / 1e6, 8, 'f', 2)
                   .arg(p99 * kTickNs / 1e6, 8, 'f', 2)
                   .arg(p50, 11, 'f', 3)
                   .arg(p99, 11, 'f', 3)
                   .arg("<= 1.1", 9)
                   .arg(result.cpuShare, 15, 'f', 4);
        out.flush();
    }
    return status;
}
