#include "common/mbf.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace common {

std::array<unsigned char, 4> mbf_encode(double value) {
    std::array<unsigned char, 4> out{0, 0, 0, 0};
    if (!std::isfinite(value)) {
        if (std::isnan(value)) return out;
        value = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    float single = static_cast<float>(value);
    auto bits = std::bit_cast<std::uint32_t>(single);
    std::uint32_t sign = bits >> 31;
    auto ieee_exponent = static_cast<int>((bits >> 23) & 0xff);
    std::uint32_t fraction = bits & 0x7fffff;
    if (ieee_exponent == 0) return out;  // zero and IEEE subnormals (below MBF's range)
    // IEEE: 1.f × 2^(E−127); MBF: 0.1f × 2^(e−128), so e = E + 2.
    int exponent = ieee_exponent + 2;
    if (exponent > 255) {
        exponent = 255;
        fraction = 0x7fffff;
    }
    out[0] = static_cast<unsigned char>(fraction & 0xff);
    out[1] = static_cast<unsigned char>((fraction >> 8) & 0xff);
    out[2] = static_cast<unsigned char>(((fraction >> 16) & 0x7f) | (sign << 7));
    out[3] = static_cast<unsigned char>(exponent);
    return out;
}

std::string mbf_bytes(double value) {
    auto b = mbf_encode(value);
    return std::string(reinterpret_cast<const char*>(b.data()), 4);
}

float mbf_decode(std::string_view bytes) {
    unsigned char b[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) b[i] = static_cast<unsigned char>(bytes[i]);
    int exponent = b[3];
    if (exponent == 0) return 0.0f;
    std::uint32_t mantissa = 0x800000u | (static_cast<std::uint32_t>(b[2] & 0x7f) << 16) |
                             (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
    double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 128 - 24);
    auto result = static_cast<float>(magnitude);  // exponent 255 can pass float's range
    if (std::isinf(result)) result = std::numeric_limits<float>::max();
    return (b[2] & 0x80) ? -result : result;
}

}  // namespace common
