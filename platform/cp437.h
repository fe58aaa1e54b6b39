// Code page 437: the glyph of every byte, as UTF-8. Bytes below 32 and 127 are their graphic
// glyphs (☺ ♥ ♪ ...), never control characters.
#pragma once

#include <string>
#include <string_view>

namespace platform::cp437 {

// The line-drawing, block and arrow bytes the screens draw with.
inline constexpr char kBoxTopLeft = '\xda';      // ┌ 218
inline constexpr char kBoxHorizontal = '\xc4';   // ─ 196
inline constexpr char kBoxTopRight = '\xbf';     // ┐ 191
inline constexpr char kBoxVertical = '\xb3';     // │ 179
inline constexpr char kBoxBottomLeft = '\xc0';   // └ 192
inline constexpr char kBoxBottomRight = '\xd9';  // ┘ 217
inline constexpr char kBoxTeeDown = '\xc2';      // ┬ 194
// Single down, double across: the frame of the opening screen.
inline constexpr char kFrameTopLeft = '\xd5';      // ╒ 213
inline constexpr char kFrameHorizontal = '\xcd';   // ═ 205
inline constexpr char kFrameTopRight = '\xb8';     // ╕ 184
inline constexpr char kFrameBottomLeft = '\xd4';   // ╘ 212
inline constexpr char kFrameBottomRight = '\xbe';  // ╛ 190
inline constexpr char kFullBlock = '\xdb';         // █ 219
inline constexpr char kArrowUp = '\x18';           // ↑ 24
inline constexpr char kArrowDown = '\x19';         // ↓ 25
inline constexpr char kArrowRight = '\x1a';        // → 26
inline constexpr char kArrowLeft = '\x1b';         // ← 27

// The UTF-8 text of the glyph of one CP437 byte.
std::string_view glyph(unsigned char byte);
// A whole CP437 text as UTF-8.
std::string to_utf8(std::string_view bytes);
// The CP437 byte of a Unicode code point, or '?' when CP437 has no such glyph.
unsigned char from_code_point(char32_t code_point);
// A UTF-8 text as CP437 bytes (characters without a CP437 glyph, and each byte of a broken
// sequence, become '?').
std::string from_utf8(std::string_view text);

}  // namespace platform::cp437
