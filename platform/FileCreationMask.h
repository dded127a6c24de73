#pragma once

namespace kelto::platform {

// From now on, every file and folder this process creates, and those of the
// processes it starts (the crash handler, the telemetry process), are its
// user's alone: files 0600, folders 0700, whatever mode the creating code
// asks for. The program's files hold device and user ids, the IP address,
// whole memory maps and the sign-in token; no other user of the machine
// reads them. Called first in main, before anything creates a file.
void restrictNewFilesToOwner();

} // namespace kelto::platform
