#include "platform/screen.h"

#include <algorithm>

namespace platform {

void Screen::clear() {
    for (auto& row : cells_)
        for (auto& cell : row) cell = Cell{' ', colour_};
    row_ = 1;
    column_ = 1;
}

void Screen::locate(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
}

void Screen::set_colour(int fg, int bg) {
    colour_.fg = static_cast<std::uint8_t>(((fg % 32) + 32) % 32);
    colour_.bg = static_cast<std::uint8_t>(((bg % 16) + 16) % 16);
}

void Screen::new_line() {
    column_ = 1;
    if (row_ < kRows) {
        ++row_;
        return;
    }
    for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
    for (auto& cell : cells_[kRows - 1]) cell = Cell{' ', colour_};
}

void Screen::put(unsigned char ch) {
    if (column_ > kColumns) new_line();
    cells_[row_ - 1][column_ - 1] = Cell{ch, colour_};
    ++column_;
}

void Screen::print(std::string_view text) {
    for (char c : text) put(static_cast<unsigned char>(c));
}

void Screen::print_line(std::string_view text) {
    print(text);
    new_line();
}

std::string Screen::row_bytes(int row) const {
    return text_at(row, 1, kColumns);
}

std::string Screen::text_at(int row, int column, int length) const {
    std::string out;
    if (row < 1 || row > kRows) return out;
    for (int c = column; c < column + length && c <= kColumns; ++c)
        if (c >= 1) out += static_cast<char>(cells_[row - 1][c - 1].ch);
    return out;
}

}  // namespace platform
