// The stand-in flight simulator: serves the simulator's SimConnect network
// protocol on 127.0.0.1 and flies a scripted (or recorded) flight, so the
// telemetry process can be run and tested without a simulator.
//
// Run it through a link or copy named "FlightSimulator2024.exe" for the
// telemetry process's simulator watch to see it.
//
// Standard input takes one command a line:
//   quit   the quit message to every client, connections closed, keeps serving
//   drop   every connection closed at once, no quit message (as a crash)
//   exit   the quit message to every client, then the program ends
// SIGTERM and SIGINT do what "exit" does.
//
// Once listening it prints "listening on 127.0.0.1:<port>" on standard output.

#include "tools/sim_standin/FlightSource.h"
#include "tools/sim_standin/SimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace kelto::standin;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelto_sim_standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in flight simulator: the SimConnect network protocol on 127.0.0.1 with a scripted "
        "flight.\nStandard input commands: quit, drop, exit."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (default 500; 0 picks a free one)."),
                                        QStringLiteral("port"), QStringLiteral("500"));
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("Frames per second (default 60)."),
                                        QStringLiteral("hz"), QStringLiteral("60"));
    const QCommandLineOption replayOption(
        QStringLiteral("replay"),
        QStringLiteral("Replay a recorded flight (CSV: a header of variable names, one row a frame, "
                       "values in the units the stand-in keeps)."),
        QStringLiteral("file"));
    const QCommandLineOption dumpOption(
        QStringLiteral("dump-definitions"),
        QStringLiteral("Write every data definition and request received to this file (JSON)."),
        QStringLiteral("file"));
    const QCommandLineOption framesOption(
        QStringLiteral("frames"),
        QStringLiteral("End after this many frames have reached a client: the quit message, then "
                       "the program ends (default 0: no end)."),
        QStringLiteral("count"), QStringLiteral("0"));
    parser.addOptions({portOption, rateOption, replayOption, dumpOption, framesOption});
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "bad port: " << parser.value(portOption) << "\n";
        return 2;
    }
    const double rate = parser.value(rateOption).toDouble(&ok);
    if (!ok || !(rate >= 1.0 && rate <= 10000.0)) {
        err << "bad rate (1 to 10000): " << parser.value(rateOption) << "\n";
        return 2;
    }
    const qulonglong frameLimit = parser.value(framesOption).toULongLong(&ok);
    if (!ok) {
        err << "bad frame count: " << parser.value(framesOption) << "\n";
        return 2;
    }
    std::unique_ptr<FlightSource> source;
    if (parser.isSet(replayOption)) {
        QString error;
        source = loadRecordedFlight(parser.value(replayOption), &error);
        if (!source) {
            err << error << "\n";
            return 2;
        }
    } else {
        source = makeScriptedFlight();
    }

    SimServer server(std::move(source), rate);
    server.setDefinitionDump(parser.value(dumpOption));
    server.setFrameLimit(frameLimit);
    QString error;
    if (!server.listen(std::uint16_t(port), &error)) {
        err << "cannot listen on 127.0.0.1:" << port << ": " << error << "\n";
        return 1;
    }

    auto finish = [&] {
        server.sendQuit();
        server.flush(1000);
        QCoreApplication::quit();
    };

    QObject::connect(&server, &SimServer::signalFlightOver, &app, finish);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        auto *signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(signalNotifier, &QSocketNotifier::activated, &app, [&] {
            char byte;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
            finish();
        });
    }

    // Commands on standard input; at its end the stand-in goes on serving.
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QByteArray pending;
    QObject::connect(input, &QSocketNotifier::activated, &app, [&, input] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input->setEnabled(false);
            return;
        }
        pending.append(chunk, int(n));
        int eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(eol).trimmed();
            pending.remove(0, eol + 1);
            if (command == "quit")
                server.sendQuit();
            else if (command == "drop")
                server.dropClients();
            else if (command == "exit")
                finish();
            else if (!command.isEmpty())
                err << "unknown command: " << command << "\n", err.flush();
        }
        if (pending.size() > 1024) // no command is this long
            pending.clear();
    });

    QTextStream(stdout) << "listening on 127.0.0.1:" << server.port() << "\n";
    return app.exec();
}
