// MBF single encode and decode (see mbf.h).
#include "common/mbf.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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
    if (bytes.size() >= 4)
        std::memcpy(b, bytes.data(), 4);
    else
        std::memcpy(b, bytes.data(), bytes.size());
    int exponent = b[3];
    if (exponent == 0) return 0.0f;
    std::uint32_t mantissa = 0x800000u | (static_cast<std::uint32_t>(b[2] & 0x7f) << 16) |
                             (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
    // From exponent 3 on the value is a normal single, 1.f × 2^(exponent − 129): its bits are
    // the sign, the exponent less two and the 23 bits of the fraction as they stand.
    if (exponent >= 3)
        return std::bit_cast<float>((static_cast<std::uint32_t>(b[2] & 0x80) << 24) |
                                    (static_cast<std::uint32_t>(exponent - 2) << 23) |
                                    (mantissa & 0x7fffffu));
    // mantissa × 2^(exponent − 128 − 24), the power of two made from its bits (2^-151 to
    // 2^103, a normal double): the product is exact, as ldexp's is, and at most
    // (2^24 − 1) × 2^103, below the largest float, so the conversion is defined.
    const auto power =
        std::bit_cast<double>(static_cast<std::uint64_t>(exponent - 152 + 1023) << 52);
    const double magnitude = static_cast<double>(mantissa) * power;
    auto result = static_cast<float>(magnitude);
    return (b[2] & 0x80) ? -result : result;
}

}  // namespace common
