// Code page 437: the glyph of every byte, as UTF-8. Bytes below 32 and 127 are their graphic
// glyphs (☺ ♥ ♪ ...), never control characters.
#pragma once

#include <string>
#include <string_view>

namespace platform::cp437 {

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
