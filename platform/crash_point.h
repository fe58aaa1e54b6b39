// A test-only crash point, so that crash tests stop the real program rather than simulate it:
// with KORVALDEN_CRASH_AFTER_WRITES=N in the environment at start, the process ends at once
// (_exit(137), the status of a kill -9) just after its Nth write to a data file: a record
// written, a file replaced, copied or deleted, a length cut. The setting is taken out of the
// environment as it is read, so a program handed over to counts nothing.
#pragma once

namespace platform {

inline constexpr int kCrashExitStatus = 137;

// Called by the host disk after each write that reached the file system.
void count_disk_write();

// The same setting from inside a test process (0 turns it off); the count starts again.
void set_crash_after_writes(long writes);

}  // namespace platform
