// The 80 × 25 text screen in memory: one code-page-437 byte and one colour per cell, the cursor
// and its visibility. It prints as BASIC does: text runs on past column 80 to the next row, and
// a line end on row 25 scrolls the screen up. Backends draw this grid; tests compare it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Added to a foreground colour, makes it blink (COLOR fg + 16).
inline constexpr int kBlink = 16;

// A colour pair as BASIC's COLOR takes it: foreground 0-15 (+ kBlink blinks), background 0-15.
struct Colour {
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool operator==(const Colour&) const = default;
    bool blinking() const { return fg >= kBlink; }
    std::uint8_t base_fg() const { return static_cast<std::uint8_t>(fg & 15); }
};

struct Cell {
    unsigned char ch = ' ';
    Colour colour;
    bool operator==(const Cell&) const = default;
};

class Screen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    Screen() { clear(); }

    // CLS: every cell a space in the current colour, cursor to row 1, column 1.
    void clear();
    // LOCATE row, column (1-based; clamped to the screen).
    void locate(int row, int column);
    // COLOR fg, bg. Values outside 0-31 / 0-15 are taken modulo.
    void set_colour(int fg, int bg);
    void set_colour(Colour colour) { colour_ = colour; }
    Colour colour() const { return colour_; }
    // PRINT text; (no line end): bytes are CP437 cells.
    void print(std::string_view text);
    // PRINT text (with the line end).
    void print_line(std::string_view text = {});
    void set_cursor_visible(bool visible) { cursor_visible_ = visible; }

    int row() const { return row_; }
    int column() const { return column_ > kColumns ? kColumns : column_; }
    bool cursor_visible() const { return cursor_visible_; }
    const Cell& at(int row, int column) const { return cells_[row - 1][column - 1]; }
    // The 80 CP437 bytes of a row.
    std::string row_bytes(int row) const;
    // `length` CP437 bytes of a row from `column`.
    std::string text_at(int row, int column, int length) const;

    bool operator==(const Screen&) const = default;

  private:
    void new_line();
    void put(unsigned char ch);

    std::array<std::array<Cell, kColumns>, kRows> cells_{};
    Colour colour_{};
    int row_ = 1;
    int column_ = 1;  // 81 while a wrap is pending after column 80
    bool cursor_visible_ = true;
};

}  // namespace platform
