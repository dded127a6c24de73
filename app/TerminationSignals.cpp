/*
 * Turns a termination signal into an ordinary event: the handler sends the signal number through a
 * socket pair, and a notifier on the other end logs it and quits. The application object must
 * exist first, as it owns the notifier; a signal that arrives before the loop runs waits in the
 * socket.
 */
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace kelto::app {

namespace {
int g_signalFds[2] = {-1, -1};

void onTerminationSignal(int sig)
{
    // The interrupted code may be about to read errno, which send can change.
    const int savedErrno = errno;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = send(g_signalFds[0], &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    errno = savedErrno;
}
} // namespace

void quitOnTerminationSignals()
{
    if (g_signalFds[0] >= 0)
        return;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        if (read(g_signalFds[1], &byte, 1) == 1)
            spdlog::info("[Main] 收到系统终止信号 {}，退出事件循环", static_cast<int>(byte));
        QCoreApplication::quit();
    });
    // Handlers go in last, once the sockets and the notifier are ready to receive.
    struct sigaction action = {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

} // namespace kelto::app
