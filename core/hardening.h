#pragma once

namespace ktr90 {

// Keeps device passwords and keys out of core files: the core size limit goes to 0 and
// the process is marked not dumpable (which also keeps other users' debuggers out).
// Call first thing in main. Returns false when either call failed.
bool disableCoreDumps();

} // namespace ktr90
