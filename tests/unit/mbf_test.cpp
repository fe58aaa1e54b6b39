// MBF singles: byte vectors both ways, rounding to 24 bits, and the edges of the format.
#include "common/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using common::mbf_bytes;
using common::mbf_decode;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

struct MbfCase {
    double value;
    std::string encoded;
};

TEST(Mbf, EncodesAndDecodesTheVectors) {
    const MbfCase cases[] = {
        {1.0, bytes({0x00, 0x00, 0x00, 0x81})},      {0.5, bytes({0x00, 0x00, 0x00, 0x80})},
        {-1.0, bytes({0x00, 0x00, 0x80, 0x81})},     {0.01, bytes({0x0A, 0xD7, 0x23, 0x7A})},
        {-0.01, bytes({0x0A, 0xD7, 0xA3, 0x7A})},    {1234.56, bytes({0xEC, 0x51, 0x1A, 0x8B})},
        {-1234.56, bytes({0xEC, 0x51, 0x9A, 0x8B})}, {515.0, bytes({0x00, 0xC0, 0x00, 0x8A})},
        {0.0, bytes({0x00, 0x00, 0x00, 0x00})},
    };
    for (const MbfCase& c : cases) {
        EXPECT_EQ(mbf_bytes(c.value), c.encoded) << c.value;
        EXPECT_EQ(mbf_decode(c.encoded), static_cast<float>(c.value)) << c.value;
    }
}

TEST(Mbf, RoundsADoubleToTheNearestSingle) {
    // 0.1 is not a single: the nearest one lies above it (mantissa ...CD).
    EXPECT_EQ(mbf_bytes(0.1), bytes({0xCD, 0xCC, 0x4C, 0x7D}));
    EXPECT_EQ(static_cast<double>(mbf_decode(mbf_bytes(0.1))), static_cast<double>(0.1f));
    // Halfway between two singles goes to the even mantissa.
    EXPECT_EQ(mbf_bytes(1 + 0x1p-24), bytes({0x00, 0x00, 0x00, 0x81}));
    EXPECT_EQ(mbf_bytes(1 + 3 * 0x1p-24), bytes({0x02, 0x00, 0x00, 0x81}));
    // Rounding up across a power of two raises the exponent.
    EXPECT_EQ(mbf_bytes(1 - 0x1p-26), bytes({0x00, 0x00, 0x00, 0x81}));
}

// Every exponent and sign with mantissas from both ends and between: the value is
// mantissa × 2^(exponent − 152), a single.
TEST(Mbf, DecodesEveryExponentAsTheMantissaTimesItsPowerOfTwo) {
    for (int exponent = 1; exponent < 256; ++exponent) {
        for (std::uint32_t low :
             {0x000000u, 0x000001u, 0x123456u, 0x400000u, 0x7ffffeu, 0x7fffffu}) {
            for (int sign = 0; sign < 2; ++sign) {
                const std::string bytes{static_cast<char>(low & 0xff),
                                        static_cast<char>((low >> 8) & 0xff),
                                        static_cast<char>(((low >> 16) & 0x7f) | (sign << 7)),
                                        static_cast<char>(exponent)};
                const auto magnitude = static_cast<float>(
                    std::ldexp(static_cast<double>(0x800000u | low), exponent - 152));
                ASSERT_EQ(common::mbf_decode(bytes), sign ? -magnitude : magnitude)
                    << exponent << " " << low << " " << sign;
            }
        }
    }
}

TEST(Mbf, ExponentZeroIsZeroWhateverTheMantissa) {
    EXPECT_EQ(mbf_decode(bytes({0xFF, 0xFF, 0xFF, 0x00})), 0.0f);
}

TEST(Mbf, FourSpacesDecodeBelowTheZeroThreshold) {
    float value = mbf_decode("    ");
    EXPECT_GT(value, 0.0f);
    EXPECT_LT(value, 1e-29f);
    EXPECT_EQ(mbf_decode(""), value);  // missing bytes are taken as spaces
}

TEST(Mbf, EdgesOfTheRangeStayFinite) {
    float largest = mbf_decode(bytes({0xFF, 0xFF, 0x7F, 0xFF}));
    EXPECT_TRUE(std::isfinite(largest));
    EXPECT_FLOAT_EQ(largest, 0x1p127f * (1 - 0x1p-24f));
    EXPECT_LT(mbf_decode(bytes({0xFF, 0xFF, 0xFF, 0xFF})), -1e38f);
    // Too large for MBF: the largest magnitude; too small: zero; NaN: zero.
    EXPECT_EQ(mbf_bytes(1e39), bytes({0xFF, 0xFF, 0x7F, 0xFF}));
    EXPECT_EQ(mbf_bytes(-std::numeric_limits<double>::infinity()), bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(mbf_bytes(1e-40), bytes({0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(mbf_bytes(std::nan("")), bytes({0x00, 0x00, 0x00, 0x00}));
    // 2^-128 is MBF's smallest, below a float's normal range but still encoded.
    EXPECT_EQ(mbf_bytes(0x1p-128), bytes({0x00, 0x00, 0x00, 0x01}));
}

}  // namespace
