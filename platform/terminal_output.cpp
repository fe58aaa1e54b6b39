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
                          const TerminalControls& controls, TerminalState* state) {
    std::string out;
    const bool redraw = shown == nullptr;
    // What the terminal is known to hold as the bytes go out: the colour selected and the
    // cursor's place (0: unknown), from the last update when the caller keeps them.
    TerminalState known;
    if (state != nullptr && !redraw) {
        known = *state;
    } else if (!redraw && shown->cursor_visible()) {
        known.row = shown->row();
        known.column = shown->column();
    }
    bool cursor_visible = !redraw && shown->cursor_visible();

    int changed = 0;
    if (!redraw) {
        for (int r = 1; r <= Screen::kRows && changed <= kCellsDrawnUnderTheCursor; ++r)
            for (int c = 1; c <= Screen::kColumns; ++c)
                if (!(shown->at(r, c) == wanted.at(r, c))) ++changed;
    }
    if (redraw) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        out += controls.hide_cursor;
        cursor_visible = false;
        known = TerminalState{};
        known.row = known.column = 1;
    }
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kColumns; ++c) {
            const Cell& cell = wanted.at(r, c);
            if (!redraw && shown->at(r, c) == cell) continue;
            // No flicker of the cursor over many cells being drawn; a few (a typed character)
            // are drawn under it, as the hide and show would cost more than the cells.
            if (cursor_visible && changed > kCellsDrawnUnderTheCursor) {
                out += controls.hide_cursor;
                cursor_visible = false;
            }
            if (r != known.row || c != known.column) move_to(out, r, c);
            if (!known.colour_known || known.colour != cell.colour) {
                out += colour_sequence(cell.colour);
                known.colour = cell.colour;
                known.colour_known = true;
            }
            out += cell_glyph(cell.ch);
            known.row = r;
            known.column = c < Screen::kColumns ? c + 1 : 0;  // the last column leaves it unknown
        }
    }

    if (wanted.cursor_visible()) {
        if (known.row != wanted.row() || known.column != wanted.column()) {
            move_to(out, wanted.row(), wanted.column());
            known.row = wanted.row();
            known.column = wanted.column();
        }
        if (!cursor_visible) out += controls.show_cursor;
    } else if (cursor_visible) {
        out += controls.hide_cursor;
    }
    if (state != nullptr) *state = known;
    return out;
}

std::string screen_image(const Screen& screen) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(Screen::kRows * Screen::kColumns * 4 + 8);
    auto put = [&](unsigned value) {
        out += digits[(value >> 4) & 15];
        out += digits[value & 15];
    };
    for (int r = 1; r <= Screen::kRows; ++r)
        for (int c = 1; c <= Screen::kColumns; ++c) {
            const Cell& cell = screen.at(r, c);
            put(cell.ch);
            put(cell.colour.fg);
            put(cell.colour.bg);
        }
    put(static_cast<unsigned>(screen.row()));
    put(static_cast<unsigned>(screen.column()));
    put(screen.cursor_visible() ? 1 : 0);
    return out;
}

bool screen_from_image(std::string_view image, Screen& into) {
    constexpr std::size_t kCells = Screen::kRows * Screen::kColumns;
    if (image.size() != (kCells * 3 + 3) * 2) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::size_t at = 0;
    auto take = [&](int& value) {
        int hi = digit(image[at]), lo = digit(image[at + 1]);
        at += 2;
        value = hi * 16 + lo;
        return hi >= 0 && lo >= 0;
    };
    Screen screen;
    for (int r = 1; r <= Screen::kRows; ++r)
        for (int c = 1; c <= Screen::kColumns; ++c) {
            int ch = 0, fg = 0, bg = 0;
            if (!take(ch) || !take(fg) || !take(bg) || fg > 31 || bg > 15) return false;
            screen.set_colour(fg, bg);
            screen.locate(r, c);
            screen.print(std::string(1, static_cast<char>(ch)));
        }
    int row = 0, column = 0, visible = 0;
    if (!take(row) || !take(column) || !take(visible)) return false;
    if (row < 1 || row > Screen::kRows || column < 1 || column > Screen::kColumns || visible > 1)
        return false;
    screen.set_colour(7, 0);
    screen.locate(row, column);
    screen.set_cursor_visible(visible == 1);
    into = screen;
    return true;
}

}  // namespace platform
