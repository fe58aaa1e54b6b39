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
        console = std::make_unique<HeadlessConsole>(std::move(program_name), system.now(),
                                                    log != nullptr ? log : "");
    } else {
        console = make_terminal_console(std::move(program_name));
    }
    set_active_console(console.get());
    return console;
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
