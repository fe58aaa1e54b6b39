// The output side of the terminal console: the bytes that bring a terminal from the grid it
// shows to the grid wanted. Pure (grids in, bytes out), so it is tested on byte strings.
//
// Only cells that differ are sent, each as its CP437 glyph in UTF-8 (platform/cp437.h); no byte
// of cell content ever reaches the terminal as a control character. Colours are SGR sequences:
// the 16 DOS colours as the ANSI 16 (30-37 / 90-97 foreground, 40-47 / 100-107 background, so a
// background above 7 is a real bright background), a foreground of 16 or more blinks (SGR 5).
// Cursor addressing is the ANSI CUP every supported terminal has; the terminal is expected to
// have auto-margins off while drawing (the console turns them off), so the last cell of the
// screen does not scroll it.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// Control strings that differ between terminals (from terminfo; these are the ANSI ones).
struct TerminalControls {
    std::string hide_cursor = "\x1b[?25l";
    std::string show_cursor = "\x1b[?25h";
};

// The SGR sequence that selects `colour` (it resets every other attribute first).
std::string colour_sequence(Colour colour);

// The UTF-8 glyph a cell byte is drawn as; never a control character.
std::string_view cell_glyph(unsigned char byte);

// The bytes that turn a terminal showing `shown` into `wanted`: the changed cells, then the
// cursor position and visibility. `shown` null means the terminal's content is unknown: the
// screen is cleared and every cell drawn. Nothing changed gives an empty string.
std::string render_screen(const Screen* shown, const Screen& wanted,
                          const TerminalControls& controls = {});

}  // namespace platform
