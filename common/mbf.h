// MBF single: Microsoft's 4-byte floating-point layout that predates IEEE 754. Byte 4 is the
// exponent e (the value is 0 when e is 0), the top bit of byte 3 the sign, and bytes 3, 2, 1 with
// that bit taken as 1 the 24-bit mantissa m: value = m / 2^24 × 2^(e − 128).
// 1.0 = 00 00 00 81, 0.5 = 00 00 00 80. Four spaces (a field never written) decode to about
// 7.9e-30, which readers count as zero (see Record::single).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace common {

// Encodes a double rounded to the nearest value of 24 significant bits (ties to even), as a
// conversion to a 32-bit single rounds. Magnitudes below MBF's smallest (2^-128) become 0,
// magnitudes above its largest become the largest (about 1.7e38); NaN becomes 0.
std::array<unsigned char, 4> mbf_encode(double value);
std::string mbf_bytes(double value);

// Decodes 4 bytes (fewer bytes are taken as padded with spaces). Every byte pattern gives a
// finite value; exponent 255 gives up to about 1.7e38. Exponents 1 and 2 lie below the normal
// range of a float and lose low mantissa bits.
float mbf_decode(std::string_view bytes);

}  // namespace common
