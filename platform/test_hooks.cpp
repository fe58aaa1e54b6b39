// The test hooks that act (test_hooks.h), linked into the test build only.
#include "platform/test_hooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr const char* kCrashSetting = "KORVALDEN_CRASH_AFTER_WRITES";
constexpr const char* kStopSetting = "KORVALDEN_BATCHRUN_STOP";
constexpr const char* kLogSetting = "KORVALDEN_WRITE_LOG";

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

// Taken out of the environment as the crash setting is.
std::string read_log_setting() {
    const char* text = std::getenv(kLogSetting);
    if (text == nullptr) return {};
    std::string file = text;
    ::unsetenv(kLogSetting);
    return file;
}

const std::string write_log = read_log_setting();

void log_write(std::string_view dos_path) {
    const int fd = ::open(write_log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::string line(dos_path);
    line += '\n';
    ssize_t put = ::write(fd, line.data(), line.size());
    (void)put;  // a test that finds a line missing fails on it
    ::close(fd);
}

}  // namespace

void count_disk_write(std::string_view dos_path) {
    if (!write_log.empty()) log_write(dos_path);
    if (crash_after > 0 && ++written >= crash_after) ::_exit(kCrashExitStatus);
}

void pass_crash_count_on() {
    // At least one write is always still to come: the last one ends the process.
    if (crash_after > 0) ::setenv(kCrashSetting, std::to_string(crash_after - written).c_str(), 1);
    if (!write_log.empty()) ::setenv(kLogSetting, write_log.c_str(), 1);
}

void take_crash_count_back() {
    ::unsetenv(kCrashSetting);
    ::unsetenv(kLogSetting);
}

void stop_point(std::string_view point) {
    const char* stop = std::getenv(kStopSetting);
    if (stop != nullptr && point == stop) std::raise(SIGKILL);
}

}  // namespace platform
