// The test hooks of the programs as installed (test_hooks.h): none of them does anything, and
// no setting is ever read.
#include "platform/test_hooks.h"

namespace platform {

void count_disk_write(std::string_view) {}

void pass_crash_count_on() {}

void take_crash_count_back() {}

void stop_point(std::string_view) {}

}  // namespace platform
