#pragma once

#include <functional>
#include <optional>

namespace kelto::test {

// Runs `write` in a forked child whose files cannot grow past limitBytes
// (RLIMIT_FSIZE, which binds root too; SIGXFSZ is ignored there, so a write
// beyond the limit fails with EFBIG part-way instead of ending the child).
// Returns what `write` returned, or nothing when the child did not end
// normally. The child shares nothing with the test afterwards but the files.
std::optional<bool> runWithFileSizeLimit(long limitBytes, const std::function<bool()> &write);

} // namespace kelto::test
