// The crash handler: started by CrashpadClient::StartHandler with the channel
// socket on fd 3. It waits for a crash report of its client, writes one dump
// file per report into the database folder (the signal, the stack trace of
// the crashing thread, the memory map) and answers that the dump is on disk.
// It ends when the client closes the channel. It uploads nothing.
#include "platform/crashpad/CrashReportProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace proto = kelto::platform::crashreport;

namespace {

// One crash as received so far; a new CRASH line replaces it whole. symbols[i] belongs to
// frames[i], as both lists are filled in the order sent.
struct Report
{
    long pid = 0;
    long tid = 0;
    int signal = 0;
    int code = 0;
    std::string address;
    std::vector<unsigned long long> frames;
    std::vector<std::string> symbols;
};

// One line of /proc/<pid>/maps: addresses from start up to but not including end, and the offset
// in the file at which start lies. path is empty for an anonymous mapping.
struct MapEntry
{
    unsigned long long start = 0;
    unsigned long long end = 0;
    unsigned long long offset = 0;
    std::string path;
};

bool startsWith(const std::string &s, const char *prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Creates each level in turn: "/a/b" makes "/a/" and then "/a/b/". Levels that exist are accepted,
// and empty parts from doubled slashes are skipped.
bool makePath(const std::string &path)
{
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/')
        partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty())
            continue;
        partial += part + "/";
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Reads to the end of the stream instead of asking for a size, since such files under /proc report
// 0. A file that cannot be opened gives an empty string.
std::string readWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<MapEntry> parseMaps(const std::string &maps)
{
    std::vector<MapEntry> entries;
    std::istringstream lines(maps);
    std::string line;
    while (std::getline(lines, line)) {
        MapEntry e;
        char perms[8] = {};
        char path[4096] = {};
        unsigned long long inode = 0;
        char dev[16] = {};
        // The widths leave room for the terminator in each buffer. The last field runs to the end
        // of the line, so a path keeps its spaces. An anonymous mapping has no path and yields 6,
        // which the test below still accepts.
        const int n = std::sscanf(line.c_str(), "%llx-%llx %7s %llx %15s %llu %4095[^\n]", &e.start,
                                  &e.end, perms, &e.offset, dev, &inode, path);
        if (n < 6)
            continue;
        e.path = path;
        entries.push_back(e);
    }
    return entries;
}

// Names the signals the client catches; another number comes out as text, so 10 gives "signal 10".
std::string signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "signal " + std::to_string(sig);
    }
}

// Gives local time; the formatted text must fit in 63 characters.
std::string timestamp(const char *format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

struct Options
{
    std::string database;
    long clientPid = 0;
    std::vector<std::string> annotations; // "key=value"
    std::vector<std::string> attachments; // paths, named in the dump
};

// Runs while the client waits in its signal handler, so /proc still describes the crashed process.
// report is taken by value because its process id may be replaced.
bool writeDump(const Options &options, Report report)
{
    // The client we were started for is the one whose memory map we read.
    if (options.clientPid > 0)
        report.pid = options.clientPid;
    const std::string &database = options.database;
    const std::string procDir = "/proc/" + std::to_string(report.pid);
    const std::string maps = readWhole(procDir + "/maps");
    const std::vector<MapEntry> entries = parseMaps(maps);
    char exe[4096] = {};
    // readlink() adds no terminator and returns -1 on failure, so the length is used below and "?"
    // is printed for an unknown path.
    const ssize_t exeLen = readlink((procDir + "/exe").c_str(), exe, sizeof exe - 1);

    std::ostringstream dump;
    dump << "Kelto Lumra crash dump\n"
         << "time: " << timestamp("%Y-%m-%d %H:%M:%S") << "\n"
         << "process: " << report.pid << " " << (exeLen > 0 ? std::string(exe, exeLen) : "?") << "\n"
         << "crashing thread: " << report.tid << "\n"
         << "signal: " << report.signal << " (" << signalName(report.signal) << "), code "
         << report.code << ", address " << report.address << "\n";
    for (const std::string &annotation : options.annotations)
        dump << "annotation: " << annotation << "\n";
    for (const std::string &attachment : options.attachments)
        dump << "attachment: " << attachment << "\n";
    dump << "\nstack trace of the crashing thread:\n";
    for (size_t i = 0; i < report.frames.size(); ++i) {
        const unsigned long long a = report.frames[i];
        dump << "  #" << i << " 0x" << std::hex << a << std::dec;
        for (const MapEntry &e : entries) {
            if (a >= e.start && a < e.end) {
                // Turns the address into a position in the mapped file, which does not depend on
                // where it was loaded: 0x7f0000001234 in a mapping that starts at 0x7f0000000000
                // with offset 0x1000 prints +0x2234.
                dump << " " << (e.path.empty() ? "[anonymous]" : e.path) << "+0x" << std::hex
                     << (a - e.start + e.offset) << std::dec;
                break;
            }
        }
        if (i < report.symbols.size())
            dump << "  " << report.symbols[i];
        dump << "\n";
    }
    dump << "\nmemory map:\n" << (maps.empty() ? std::string("(unreadable)\n") : maps);

    const std::string name = database + "/crash-" + timestamp("%Y%m%d-%H%M%S") + "-"
                             + std::to_string(report.pid) + ".dmp";
    const std::string partial = name + ".partial";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << dump.str();
        if (!out.good())
            return false;
    }
    // Renamed when complete, so nobody ever reads half a dump.
    return std::rename(partial.c_str(), name.c_str()) == 0;
}

// Goes on after partial writes. A vanished client gives an error here and not a signal, because
// main() ignores SIGPIPE.
void sendAll(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = write(fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        done += static_cast<size_t>(w);
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    // Options not listed here, such as the --metrics-dir the client may pass, are skipped without
    // a message.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto valueOf = [&arg](const char *option) { return arg.substr(std::strlen(option)); };
        if (startsWith(arg, "--database="))
            options.database = valueOf("--database=");
        else if (startsWith(arg, "--pid="))
            options.clientPid = std::strtol(valueOf("--pid=").c_str(), nullptr, 10);
        else if (startsWith(arg, "--annotation="))
            options.annotations.push_back(valueOf("--annotation="));
        else if (startsWith(arg, "--attachment="))
            options.attachments.push_back(valueOf("--attachment="));
    }
    const std::string &database = options.database;
    if (database.empty()) {
        std::fprintf(stderr, "handler: --database=<folder> is required\n");
        return 2;
    }
    // Outlive the client's own clean exit (a terminal's Ctrl+C reaches the
    // whole group); the closed channel ends this process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    if (!makePath(database)) {
        std::fprintf(stderr, "handler: cannot create %s\n", database.c_str());
        return 1;
    }
    const int fd = proto::kHandlerChannelFd;
    // Sent only once the folder exists. A handler that returns earlier closes the channel, so a
    // synchronous start in the client fails at once instead of after its 5 seconds.
    sendAll(fd, std::string(proto::kReadyLine) + " " + std::to_string(getpid()) + "\n");

    // Keeps the text after the last newline between reads, since a read may end inside a line:
    // "FRAME 0x40" followed by "1000" and a newline gives one frame, 0x401000.
    std::string pending;
    Report report;
    bool inReport = false;
    bool inSymbols = false;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // On end of stream the client is gone, and a report still without its END line is dropped.
        if (n <= 0)
            return 0;
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        // The order of the tests matters. CRASH starts afresh in any state, and other lines
        // outside a report are ignored. END and SYMBOLS have to be tested before the symbol
        // branch, which takes whatever line is left as symbol text.
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (startsWith(line, proto::kCrashLine)) {
                report = Report();
                char address[32] = {};
                // Numbers that do not parse keep the zeros of the fresh Report.
                std::sscanf(line.c_str() + std::strlen(proto::kCrashLine), "%ld %ld %d %d %31s",
                            &report.pid, &report.tid, &report.signal, &report.code, address);
                report.address = address;
                inReport = true;
                inSymbols = false;
            } else if (!inReport) {
                continue;
            } else if (line == proto::kEndLine) {
                // The answer follows writeDump() because the client may die, and its /proc entry
                // vanish, as soon as the byte arrives.
                writeDump(options, report);
                sendAll(fd, std::string(1, proto::kDumpWrittenByte));
                inReport = false;
            } else if (line == proto::kSymbolsLine) {
                inSymbols = true;
            } else if (inSymbols) {
                report.symbols.push_back(line);
            } else if (startsWith(line, proto::kFrameLine)) {
                // strtoull skips the space and the 0x prefix, so " 0x401000" gives 0x401000.
                report.frames.push_back(std::strtoull(line.c_str() + std::strlen(proto::kFrameLine),
                                                      nullptr, 16));
            }
        }
    }
}
