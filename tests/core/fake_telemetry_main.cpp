// Stands in for the telemetry process in tests: says one line on each
// output stream, then waits until it is ended.
#include <cstdio>

#include <unistd.h>

int main()
{
    std::fputs("telemetry ready\n", stdout);
    std::fflush(stdout);
    std::fputs("telemetry warning\n", stderr);
    std::fflush(stderr);
    for (;;)
        pause();
}
