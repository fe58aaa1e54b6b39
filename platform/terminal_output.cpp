#include "platform/terminal_output.h"

#include "platform/cp437.h"

namespace platform {

namespace {

// ANSI colour number of each DOS colour 0-7 (DOS counts blue, green, red; ANSI red, green,
// blue): DOS 1 blue is ANSI 4, DOS 4 red is ANSI 1, DOS 6 brown is ANSI 3 (yellow).
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void move_to(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
}

}  // namespace

std::string colour_sequence(Colour colour) {
    int fg = colour.base_fg();
    int bg = colour.bg & 15;
    std::string out = "\x1b[0;";
    if (colour.blinking()) out += "5;";
    out += std::to_string((fg < 8 ? 30 : 90) + kAnsiOfDos[fg & 7]);
    out += ';';
    out += std::to_string((bg < 8 ? 40 : 100) + kAnsiOfDos[bg & 7]);
    out += 'm';
    return out;
}

std::string_view cell_glyph(unsigned char byte) {
    std::string_view glyph = cp437::glyph(byte);
    // The table holds no control characters; this keeps it so should it ever change.
    if (glyph.empty()) return "?";
    for (char c : glyph) {
        auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) return "?";
    }
    return glyph;
}

std::string render_screen(const Screen* shown, const Screen& wanted,
                          const TerminalControls& controls) {
    std::string out;
    const bool redraw = shown == nullptr;
    // What the terminal is known to show as the bytes go out.
    bool cursor_visible = !redraw && shown->cursor_visible();
    bool colour_known = false;
    Colour colour;
    int row = 0, column = 0;  // 0: position unknown
    bool drew = false;

    if (redraw) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        out += controls.hide_cursor;
        row = column = 1;
    }
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kColumns; ++c) {
            const Cell& cell = wanted.at(r, c);
            if (!redraw && shown->at(r, c) == cell) continue;
            if (cursor_visible) {  // no flicker of the cursor over the cells being drawn
                out += controls.hide_cursor;
                cursor_visible = false;
            }
            if (r != row || c != column) move_to(out, r, c);
            if (!colour_known || colour != cell.colour) {
                out += colour_sequence(cell.colour);
                colour = cell.colour;
                colour_known = true;
            }
            out += cell_glyph(cell.ch);
            row = r;
            column = c < Screen::kColumns ? c + 1 : 0;  // the last column leaves it unknown
            drew = true;
        }
    }

    const bool was_visible = !redraw && shown->cursor_visible();
    if (wanted.cursor_visible()) {
        // Place it whenever the terminal's cursor may be elsewhere: after drawing, after it
        // was hidden (its position was not kept up then), or when it moved.
        if (redraw || drew || !was_visible || shown->row() != wanted.row() ||
            shown->column() != wanted.column())
            move_to(out, wanted.row(), wanted.column());
        if (!cursor_visible) out += controls.show_cursor;
    } else if (cursor_visible) {
        out += controls.hide_cursor;
    }
    return out;
}

}  // namespace platform
