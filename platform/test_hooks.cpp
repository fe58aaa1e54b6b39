// The test hooks that act (test_hooks.h), linked into the test build only.
#include "platform/test_hooks.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kCrashSetting = "KORVALDEN_CRASH_AFTER_WRITES";
constexpr const char* kStopSetting = "KORVALDEN_BATCHRUN_STOP";

long read_crash_setting() {
    const char* text = std::getenv(kCrashSetting);
    if (text == nullptr) return 0;
    long writes = std::strtol(text, nullptr, 10);
    ::unsetenv(kCrashSetting);
    return writes > 0 ? writes : 0;
}

// Read before main, so that a program which writes nothing before a hand-over does not pass the
// setting on.
long crash_after = read_crash_setting();
long written = 0;

}  // namespace

void count_disk_write() {
    if (crash_after > 0 && ++written >= crash_after) ::_exit(kCrashExitStatus);
}

void stop_point(std::string_view point) {
    const char* stop = std::getenv(kStopSetting);
    if (stop != nullptr && point == stop) std::raise(SIGKILL);
}

}  // namespace platform
