#pragma once

class QFileInfo;

namespace kelto::platform {

// Whether a file can be a game's program here: a Windows program (".exe", in
// any case, which Steam's compatibility layer or Wine runs) or a native one
// that the user may run (a regular file with the execute permission; native
// programs have no fixed ending, X-Plane's is "X-Plane-x86_64"). Links count
// as what they point to; folders and missing files are no programs.
bool isProgramFile(const QFileInfo &file);

} // namespace kelto::platform
