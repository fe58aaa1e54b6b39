// The test hooks that act (test_hooks.h), linked into the test build only.
#include "platform/test_hooks.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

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

// Read before main and taken out of the environment, so that a child program (BACK) started
// from this one never sees it; only a hand-over passes the rest of the count on.
long crash_after = read_crash_setting();
long written = 0;

}  // namespace

void count_disk_write() {
    if (crash_after > 0 && ++written >= crash_after) ::_exit(kCrashExitStatus);
}

void pass_crash_count_on() {
    // At least one write is always still to come: the last one ends the process.
    if (crash_after > 0) ::setenv(kCrashSetting, std::to_string(crash_after - written).c_str(), 1);
}

void take_crash_count_back() {
    ::unsetenv(kCrashSetting);
}

void stop_point(std::string_view point) {
    const char* stop = std::getenv(kStopSetting);
    if (stop != nullptr && point == stop) std::raise(SIGKILL);
}

}  // namespace platform
