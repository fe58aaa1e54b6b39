// The terminal console: a raw tty, CP437 glyphs as UTF-8, 16 colours with blinking and bright
// backgrounds, output by difference, keys decoded to DOS key texts.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace platform {

// The environment variable in which a hand-over passes the last screen (terminal_output.h).
inline constexpr const char* kScreenVariable = "KORVALDEN_SCREEN";

// The notice shown while the window is below 80 × 25.
inline constexpr const char* kWindowTooSmallNotice = "Please enlarge the window to 80 x 25";

// Takes the controlling terminal. Prints a clear message and ends with kExitNoTerminal when
// standard input or output is not a terminal or the terminal is below 80 × 25 at the start.
// Later, while the window is below 80 × 25, a centred notice takes the screen and keys wait
// (none is lost, none is acted on) until it is big enough again and the screen is redrawn.
std::unique_ptr<Console> make_terminal_console(std::string program_name);

}  // namespace platform
