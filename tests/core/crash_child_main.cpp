// A child process for the crash test: starts the crash handler given on the
// command line, then crashes the way the first argument says.
#include "platform/crashpad/CrashpadClient.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The address comes from the command line (argc - 4 is 0), so the compiler
// cannot see that it is null and drop the write.
[[gnu::noinline]] void crashByNullWrite(std::uintptr_t address)
{
    *reinterpret_cast<volatile int *>(address) = 42;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: crash_child segv|abort|trap <handler> <database>\n");
        return 2;
    }
    kelto::platform::CrashpadClient client;
    if (!client.StartHandler(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), {}, {}, {},
                             {}, true, /*asynchronousStart=*/false, {})) {
        std::fprintf(stderr, "handler did not start\n");
        return 3;
    }
    std::printf("%d\n", static_cast<int>(client.handlerPid()));
    std::fflush(stdout);
    if (std::strcmp(argv[1], "abort") == 0)
        std::abort();
#if defined(__x86_64__) || defined(__i386__)
    // A breakpoint trap resumes after the instruction: the process must still die.
    if (std::strcmp(argv[1], "trap") == 0) {
        asm volatile("int3");
        return 0;
    }
#endif
    crashByNullWrite(static_cast<std::uintptr_t>(argc - 4));
    return 0;
}
