/*
 * Lowers the soft limit on file size around a write and puts the old one back afterwards, either
 * in this process or in a forked child whose exit status carries the result back.
 */
#include "tests/support/FileSizeLimit.h"

#include <sys/wait.h>
#include <unistd.h>

namespace kelto::test {

ScopedFileSizeLimit::ScopedFileSizeLimit(long limitBytes)
{
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    m_ok = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    rlimit limit = m_old;
    // Only the soft limit moves. The hard one stays as it was, so the destructor can raise the
    // soft one again without privileges.
    limit.rlim_cur = rlim_t(limitBytes);
    m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

std::optional<bool> runWithFileSizeLimit(long limitBytes, const std::function<bool()> &write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const ScopedFileSizeLimit limit(limitBytes);
        if (!limit.isActive())
            ::_exit(3);
        ::_exit(write() ? 0 : 1);
    }
    int status = 0;
    // Statuses 0 and 1 carry what write returned; 3 means the limit was not set.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace kelto::test
