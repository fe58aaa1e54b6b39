#include "platform/console_terminal.h"

#include <cstdio>

namespace platform {

std::unique_ptr<Console> make_terminal_console(std::string program_name) {
    std::fprintf(stderr, "%s: the terminal console is not available in this build\n",
                 program_name.c_str());
    std::exit(kExitNoTerminal);
}

}  // namespace platform
