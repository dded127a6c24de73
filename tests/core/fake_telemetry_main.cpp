// Stands in for the telemetry process in tests: says one line on each
// output stream, then waits until it is ended. With
// KELTO_FAKE_TELEMETRY_EXIT_CODE set it ends at once with that code instead,
// as a child that fails right after its start.
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main()
{
    std::fputs("telemetry ready\n", stdout);
    std::fflush(stdout);
    std::fputs("telemetry warning\n", stderr);
    std::fflush(stderr);
    if (const char *code = std::getenv("KELTO_FAKE_TELEMETRY_EXIT_CODE"))
        return std::atoi(code);
    for (;;)
        pause();
}
