// MBF single encode and decode (see mbf.h).
#include "common/mbf.h"

#include <cmath>
#include <cstdint>

namespace common {

std::array<unsigned char, 4> mbf_encode(double value) {
    std::array<unsigned char, 4> out{0, 0, 0, 0};
    if (std::isnan(value) || value == 0) return out;
    const bool negative = std::signbit(value);
    std::uint32_t mantissa = 0xffffff;  // 24 bits, top bit set
    int exponent = 255;
    if (std::isfinite(value)) {
        int power = 0;
        double fraction = std::frexp(std::fabs(value), &power);    // [0.5, 1) × 2^power
        double scaled = std::nearbyint(std::ldexp(fraction, 24));  // ties to even
        if (scaled >= 0x1p24) {
            scaled = 0x1p23;
            ++power;
        }
        exponent = power + 128;
        if (exponent < 1) return out;
        if (exponent <= 255)
            mantissa = static_cast<std::uint32_t>(scaled);
        else
            exponent = 255;
    }
    out[0] = static_cast<unsigned char>(mantissa & 0xff);
    out[1] = static_cast<unsigned char>((mantissa >> 8) & 0xff);
    out[2] = static_cast<unsigned char>(((mantissa >> 16) & 0x7f) | (negative ? 0x80 : 0));
    out[3] = static_cast<unsigned char>(exponent);
    return out;
}

std::string mbf_bytes(double value) {
    auto b = mbf_encode(value);
    return std::string(reinterpret_cast<const char*>(b.data()), 4);
}

float mbf_decode(std::string_view bytes) {
    unsigned char b[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        b[i] = static_cast<unsigned char>(bytes[i]);
    int exponent = b[3];
    if (exponent == 0) return 0.0f;
    std::uint32_t mantissa = 0x800000u | (static_cast<std::uint32_t>(b[2] & 0x7f) << 16) |
                             (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
    // At most (2^24 − 1) × 2^103, below the largest float, so the conversion is defined.
    double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 128 - 24);
    auto result = static_cast<float>(magnitude);
    return (b[2] & 0x80) ? -result : result;
}

}  // namespace common
