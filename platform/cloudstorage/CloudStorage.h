#pragma once

namespace kelto::platform::cloudstorage {

// Process-wide set-up and tear-down of the storage kit. Not reference
// counted: the caller runs initialise() before the first upload and
// cleanup() after the last, each once per such span.
void initialise();
void cleanup();

} // namespace kelto::platform::cloudstorage
