#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console_headless.h"
#include "platform/console_terminal.h"

namespace platform {

namespace {
Console* g_active = nullptr;
}

Console* active_console() {
    return g_active;
}
void set_active_console(Console* console) {
    g_active = console;
}

std::unique_ptr<Console> make_console(std::string program_name) {
    std::unique_ptr<Console> console;
    const char* kind = std::getenv("KORVALDEN_CONSOLE");
    if (kind != nullptr && std::string(kind) == "headless") {
        SystemClock system;
        const char* log = std::getenv("KORVALDEN_SCREEN_LOG");
        auto headless = std::make_unique<HeadlessConsole>(std::move(program_name), system.now(),
                                                          log != nullptr ? log : "");
        const char* refreshes = std::getenv("KORVALDEN_LOG_REFRESHES");
        headless->log_refreshes(refreshes != nullptr && std::string(refreshes) == "1");
        console = std::move(headless);
    } else {
        console = make_terminal_console(std::move(program_name));
    }
    set_active_console(console.get());
    return console;
}

bool Console::refresh(bool now) {
    const double seconds = clock().seconds();
    // A clock set back (the operator's TIME, a host clock put right) shows at once.
    const double since = seconds - last_refresh_;
    if (!now && refreshed_before_ && since >= 0 && since < kRefreshInterval) return false;
    present();
    refreshed_before_ = true;
    last_refresh_ = seconds;
    ++refresh_count_;
    refreshed();
    return true;
}

void end_program(int status) {
    if (Console* console = g_active) {
        console->dump(status == kExitEndOfInput ? "end-of-input" : "end");
        console->finish();
    }
    std::fflush(nullptr);
    std::exit(status);
}

}  // namespace platform
