#include "platform/crash_point.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kSetting = "KORVALDEN_CRASH_AFTER_WRITES";

long read_setting() {
    const char* text = std::getenv(kSetting);
    if (text == nullptr) return 0;
    long writes = std::strtol(text, nullptr, 10);
    ::unsetenv(kSetting);
    return writes > 0 ? writes : 0;
}

// Read before main, so that a program which writes nothing before a hand-over does not pass the
// setting on.
long crash_after = read_setting();
long written = 0;

}  // namespace

void count_disk_write() {
    if (crash_after > 0 && ++written >= crash_after) ::_exit(kCrashExitStatus);
}

void set_crash_after_writes(long writes) {
    crash_after = writes > 0 ? writes : 0;
    written = 0;
}

}  // namespace platform
