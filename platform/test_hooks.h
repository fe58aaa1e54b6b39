// Hooks through which the tests stop a real program at a chosen moment, so that a crash test
// crashes the program rather than simulates it. They act only in the test build of the programs
// (bin-test/) and in the test executables, which link test_hooks.cpp; the programs as installed
// (bin/) link its twin test_hooks_off.cpp, which does nothing, so that no environment can make
// an installed program kill itself.
//
// KORVALDEN_CRASH_AFTER_WRITES=N ends the process at once (_exit(137), the status of a kill -9)
// just after the Nth write to a data file: a record written, a file replaced, copied or deleted,
// a length cut. The writes are counted from the program started with the setting through every
// program it hands over to: each takes the setting out of its environment as it starts, and a
// hand-over puts back the writes still to come. A child program (BACK) is given none.
//
// KORVALDEN_WRITE_LOG=FILE appends the DOS path of each of those writes to the host file FILE,
// a line each, counted as the crash setting counts them (handed over alike, a child program's
// left out): one clean run tells a crash test which of its writes touch which file.
//
// KORVALDEN_BATCHRUN_STOP names a point of the payroll run ("printed:3" after the third check of
// the session has printed and before it is recorded, "recorded:3" after it is recorded,
// "masters", "closed"); at stop_point() of that name the process kills itself with SIGKILL, as
// a power failure would stop it.
#pragma once

#include <string_view>

namespace platform {

inline constexpr int kCrashExitStatus = 137;

// Called by the host disk after each write that reached the file system.
void count_disk_write(std::string_view dos_path);

// Called by a hand-over just before the exec: the writes still to come go into the environment.
void pass_crash_count_on();
// Called when the exec failed: this program goes on counting, the environment is as before.
void take_crash_count_back();

// A named point of a program's work.
void stop_point(std::string_view point);

}  // namespace platform
