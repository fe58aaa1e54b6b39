// The terminal console: a raw tty, CP437 glyphs as UTF-8, 16 colours with blinking and bright
// backgrounds, output by difference, keys decoded to DOS key texts.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace platform {

// Takes the controlling terminal. Prints a clear message and ends with kExitNoTerminal when
// standard input or output is not a terminal or the terminal is below 80 × 25.
std::unique_ptr<Console> make_terminal_console(std::string program_name);

}  // namespace platform
