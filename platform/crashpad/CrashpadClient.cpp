/*
 * Starts a handler process joined by a socket pair, then turns the crash signals of this process
 * into a text report on that socket. The start stores the socket before it installs the signal
 * handlers, since the crash path finds its channel in a global. A crash sends the signal line, the
 * frames and their symbols, waits a bounded time for the dump byte and then lets the default
 * action end the process. The crash path's own code stays off the allocator, which the crashed
 * thread may have left in mid-change.
 */
#include "platform/crashpad/CrashpadClient.h"

#include "platform/crashpad/CrashReportProtocol.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kelto::platform {

namespace {

namespace proto = crashreport;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kMaxFrames = 64;
constexpr int kReadyWaitMs = 5000;
constexpr size_t kAltStackSize = 64 * 1024;

std::atomic<int> g_channelFd{-1};
std::atomic<bool> g_started{false};
// Set by the first crash and not cleared again, so a second crash signal during the report goes
// straight to the default action.
volatile sig_atomic_t g_inCrash = 0;
alignas(16) char g_altStack[kAltStackSize];

// Fixed-size line built without the allocator: everything below runs inside
// a signal handler of a crashed process.
struct Line
{
    char data[192];
    size_t len = 0;

    // Cuts off at 191 characters without notice. The longest line built here, the CRASH line,
    // stays near 100, so sendLine() still has room for its newline.
    void text(const char *s)
    {
        while (*s && len < sizeof data - 1)
            data[len++] = *s++;
    }
    // Digits come out lowest first and are copied back in reverse: -42 stores '2', '4' and appends
    // "-42". Negating as unsigned keeps the lowest long long value from overflowing, and the do
    // loop gives "0" for zero.
    void dec(long long value)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v && n < 23);
        if (negative)
            text("-");
        while (n && len < sizeof data - 1)
            data[len++] = digits[--n];
    }
    void hex(unsigned long long v)
    {
        static const char kDigits[] = "0123456789abcdef";
        char digits[20];
        int n = 0;
        do {
            digits[n++] = kDigits[v & 0xf];
            v >>= 4;
        } while (v && n < 19);
        text("0x");
        while (n && len < sizeof data - 1)
            data[len++] = digits[--n];
    }
};

// A stream socket may take only part of the data, so this loops over the rest. MSG_NOSIGNAL turns
// a dead handler into an error return instead of a SIGPIPE.
void sendAll(int fd, const char *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void sendLine(int fd, Line &line)
{
    line.text("\n");
    sendAll(fd, line.data, line.len);
}

long long monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads what arrives on fd before the deadline (monotonic ms): the byte count,
// or 0 or less on time-out, end of stream or error. Async-signal-safe.
ssize_t readBefore(int fd, long long deadline, char *buf, size_t size)
{
    for (;;) {
        // Worked out again on each pass from a fixed deadline, so signals that interrupt poll()
        // cannot lengthen the wait.
        const long long left = deadline - monotonicMs();
        if (left <= 0)
            return 0;
        pollfd p{fd, POLLIN, 0};
        const int rc = poll(&p, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return 0;
        return read(fd, buf, size);
    }
}

// Waits, bounded, for the handler's "dump written" byte (skipping its ready
// line if a start without waiting left it unread).
void waitForDump(int fd)
{
    const long long deadline = monotonicMs() + proto::kDumpWaitMs;
    for (;;) {
        char buf[64];
        const ssize_t n = readBefore(fd, deadline, buf, sizeof buf);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] == proto::kDumpWrittenByte)
                return;
    }
}

// A null read in thread 815 of process 812 sends "CRASH 812 815 11 1 0x0". The handler reads these
// fields by position, so their order has to match there.
void reportCrash(int fd, int sig, const siginfo_t *info)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr); // symbol lines use write(), not send()

    Line header;
    header.text(proto::kCrashLine);
    header.text(" ");
    header.dec(getpid());
    header.text(" ");
    header.dec(static_cast<long long>(syscall(SYS_gettid)));
    header.text(" ");
    header.dec(sig);
    header.text(" ");
    header.dec(info ? info->si_code : 0);
    header.text(" ");
    header.hex(info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0ULL);
    sendLine(fd, header);

    void *frames[kMaxFrames];
    // The walk starts in this function, so the signal handler's own frames come before those of
    // the crashing code and count towards the 64.
    const int count = backtrace(frames, kMaxFrames);
    for (int i = 0; i < count; ++i) {
        Line frame;
        frame.text(proto::kFrameLine);
        frame.text(" ");
        frame.hex(reinterpret_cast<unsigned long long>(frames[i]));
        sendLine(fd, frame);
    }
    Line symbols;
    symbols.text(proto::kSymbolsLine);
    sendLine(fd, symbols);
    // Writes straight to the descriptor, in the order of frames; backtrace_symbols() would
    // allocate.
    backtrace_symbols_fd(frames, count, fd);
    Line end;
    end.text(proto::kEndLine);
    sendLine(fd, end);
    waitForDump(fd);
}

void onCrashSignal(int sig, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    const int fd = g_channelFd.load();
    if (!g_inCrash && fd >= 0) {
        g_inCrash = 1;
        reportCrash(fd, sig, info);
    }
    // Restored before the return or raise(), so the next delivery kills the process instead of
    // entering here again.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(sig, &fallback, nullptr);
    errno = savedErrno;
    // A fault re-runs its instruction on return and dies by the default
    // action; a sent signal (abort, kill) has to be raised again, and so do
    // a breakpoint trap and a refused system call, which resume after the
    // instruction instead.
    if (!info || info->si_code <= 0 || sig == SIGTRAP || sig == SIGSYS)
        raise(sig);
}

bool waitForReady(int fd)
{
    QByteArray received;
    const long long deadline = monotonicMs() + kReadyWaitMs;
    // The line may arrive in pieces, so reading goes on until a newline, for 5 seconds at most. A
    // handler that exits first closes its end and the wait returns false early.
    while (!received.contains('\n')) {
        char buf[64];
        const ssize_t n = readBefore(fd, deadline, buf, sizeof buf);
        if (n <= 0)
            return false;
        received.append(buf, static_cast<int>(n));
    }
    return received.startsWith(proto::kReadyLine);
}

// The alternate stack belongs to the calling thread alone; the signal actions apply to the whole
// process.
void installSignalHandlers()
{
    stack_t alt = {};
    alt.ss_sp = g_altStack;
    alt.ss_size = kAltStackSize;
    sigaltstack(&alt, nullptr); // lets a stack overflow of this thread still be reported

    struct sigaction action = {};
    action.sa_sigaction = &onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kCrashSignals)
        sigaction(sig, &action, nullptr);
}

} // namespace

bool CrashpadClient::StartHandler(const QString &handler, const QString &database,
                                  const QString &metricsDir, const QString &url,
                                  const QMap<QString, QString> &annotations,
                                  const QStringList &arguments, bool /*restartable*/,
                                  bool asynchronousStart, const QStringList &attachments)
{
    // g_started is set only at the end of a successful start, so a failed one can be tried again.
    if (g_started.load() || !url.isEmpty())
        return false;
    const QFileInfo handlerInfo(handler);
    if (!handlerInfo.isFile() || !handlerInfo.isExecutable())
        return false;
    if (!QDir().mkpath(database))
        return false;

    int channel[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return false;
    int childEnd = channel[1];
    // A dup2 onto the same number leaves close-on-exec set, which would close the channel in the
    // handler. A copy numbered 10 or above avoids that case.
    if (childEnd == proto::kHandlerChannelFd) {
        childEnd = fcntl(channel[1], F_DUPFD_CLOEXEC, 10);
        close(channel[1]);
        if (childEnd < 0) {
            close(channel[0]);
            return false;
        }
    }

    QList<QByteArray> args;
    args << QFile::encodeName(handlerInfo.absoluteFilePath())
         << "--database=" + QFile::encodeName(QDir(database).absolutePath())
         << "--pid=" + QByteArray::number(static_cast<qlonglong>(getpid()));
    if (!metricsDir.isEmpty())
        args << "--metrics-dir=" + QFile::encodeName(metricsDir);
    for (auto it = annotations.cbegin(); it != annotations.cend(); ++it)
        args << "--annotation=" + it.key().toUtf8() + "=" + it.value().toUtf8();
    for (const QString &attachment : attachments)
        args << "--attachment=" + QFile::encodeName(attachment);
    for (const QString &argument : arguments)
        args << argument.toUtf8();
    // Points into the buffers of args, so args must not change from here until the spawn.
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childEnd, proto::kHandlerChannelFd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    // The handler would otherwise inherit the signals that the calling thread has blocked.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy kept open, the handler's death would not show as end of stream, and the waits
    // would run to their full time.
    close(childEnd);
    if (rc != 0) {
        close(channel[0]);
        return false;
    }
    if (!asynchronousStart && !waitForReady(channel[0])) {
        // Killed and then reaped, so a handler that did not report ready leaves no zombie behind.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(channel[0]);
        return false;
    }

    // backtrace() loads its unwinder on first use; do that now, not in a
    // signal handler.
    void *warmUp[2];
    backtrace(warmUp, 2);
    m_handlerPid = pid;
    g_channelFd.store(channel[0]);
    g_started.store(true);
    installSignalHandlers();
    return true;
}

} // namespace kelto::platform
