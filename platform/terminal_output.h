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

// What the terminal holds besides its cells, kept from one update to the next so that an
// update sends no colour or cursor move the terminal already has.
struct TerminalState {
    bool colour_known = false;
    Colour colour;
    int row = 0, column = 0;  // where the terminal's cursor is; 0: unknown
};

// Up to this many changed cells are drawn with the cursor left on (a typed character);
// more, and it is hidden while they are drawn.
inline constexpr int kCellsDrawnUnderTheCursor = 4;

// The SGR sequence that selects `colour` (it resets every other attribute first).
std::string colour_sequence(Colour colour);

// The UTF-8 glyph a cell byte is drawn as; never a control character.
std::string_view cell_glyph(unsigned char byte);

// The bytes that turn a terminal showing `shown` into `wanted`: the changed cells, then the
// cursor position and visibility. `shown` null means the terminal's content is unknown: the
// screen is cleared and every cell drawn. Nothing changed gives an empty string. `state`
// (may be null) is what the terminal held before and is updated to what it holds after;
// without it the colour is unknown and the cursor is taken to be where `shown` has it.
std::string render_screen(const Screen* shown, const Screen& wanted,
                          const TerminalControls& controls = {}, TerminalState* state = nullptr);

// The grid as text for the environment (hex of each cell's byte and colours, then the cursor),
// and back; false on a text that is not such an image. A hand-over passes the last screen on
// this way, so the next program sends only what differs from it.
std::string screen_image(const Screen& screen);
bool screen_from_image(std::string_view image, Screen& into);

}  // namespace platform
