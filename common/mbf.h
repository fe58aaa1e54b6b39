// MBF single: Microsoft's 4-byte floating-point layout that predates IEEE 754. Byte 4 is the
// exponent e (the value is 0 when e is 0), the top bit of byte 3 the sign, and bytes 3, 2, 1 with
// that bit taken as 1 the 24-bit mantissa m: value = m / 2^24 × 2^(e − 128).
// 1.0 = 00 00 00 81, 0.5 = 00 00 00 80.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace common {

// Encodes a double rounded to the nearest 32-bit single. Values too small for MBF become 0,
// values too large the largest MBF magnitude; NaN becomes 0.
std::array<unsigned char, 4> mbf_encode(double value);
std::string mbf_bytes(double value);
// Decodes 4 bytes (fewer bytes are taken as padded with spaces).
float mbf_decode(std::string_view bytes);

}  // namespace common
