#pragma once

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace kelto::test {

// Holds this process's file size limit while it lives, so a write past it is
// cut short part-way as on a full disk (RLIMIT_FSIZE binds root too; SIGXFSZ
// is ignored, so the write fails with EFBIG instead of ending the process).
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(long limitBytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;
    bool isActive() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Runs `write` in a forked child under the limit above. Returns what `write`
// returned, or nothing when the child did not end normally. The child shares
// nothing with the test afterwards but the files.
std::optional<bool> runWithFileSizeLimit(long limitBytes, const std::function<bool()> &write);

} // namespace kelto::test
