// Money and text functions: round_cents, money_text, zero_pad, VAL, STR$, the whole-number
// conversion, amount_colour and the number words.
#include "common/money.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace common;

struct RoundCase {
    double amount;
    long long cents;
};

TEST(RoundCents, RoundsHalfUpOnTheGrid) {
    const RoundCase cases[] = {
        {0.125, 13},
        {0.124999, 12},
        {-0.125, -12},
        {-0.126, -13},
        {2.675, 268},
        {1.005, 101},
        {8.03, 803},
        {0, 0},
        {-0.004, 0},
        {-0.005, 0},
        {-0.006, -1},
        {21474836.47, 2147483647},
        // 100·x + 0.5 lying 2^-15 below a whole number stays below it on the 2^-16 grid (a
        // 2^-13 grid would carry it up); 2^-18 below is taken as the whole number.
        {(12.5 - 0x1p-15) / 100, 12},
        {(12.5 - 0x1p-18) / 100, 13},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(whole_cents(c.amount), c.cents) << c.amount;
        EXPECT_EQ(round_cents(c.amount), static_cast<double>(c.cents) * 0.01) << c.amount;
    }
}

TEST(RoundCents, StaysDefinedOutsideItsRange) {
    EXPECT_TRUE(std::isnan(round_cents(std::nan(""))));
    EXPECT_EQ(whole_cents(std::nan("")), 0);
    EXPECT_EQ(whole_cents(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(whole_cents(-1e300), std::numeric_limits<long long>::min());
    EXPECT_DOUBLE_EQ(round_cents(1e300), 1e300);
    EXPECT_EQ(whole_units(0.5, 0), 1);
    EXPECT_EQ(whole_units(1.2345, 3), 1235);
}

// The rounding as first written, with the library's nearbyint: the grid is taken without it
// now, and must give the same double, sign of zero too, for every amount. Amounts of every size
// and sign, those whose 100·x + 0.5 falls exactly half-way between two grid steps (nearbyint's
// ties go to even), and those either side of where the grid gives way to whole doubles.
TEST(RoundCents, TakesTheGridAsTheLibrarysNearestWholeDid) {
    auto reference_floor = [](double y) {
        if (!(std::fabs(y) < 0x1p52)) return std::floor(y);
        return std::floor(std::nearbyint(y * 65536.0) / 65536.0);
    };
    std::mt19937_64 random(1989);
    std::vector<double> amounts = {0.0,     -0.0,     0x1p36, -0x1p36,     0x1p52,     -0x1p52,
                                   0x1p-20, -0x1p-20, -0.005, -0.00500001, -1.0000001, 0x1p50};
    for (int n = 0; n < 200000; ++n) {
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 80) - 30);
        const double x = std::ldexp(static_cast<double>(random() >> 11), -53) * scale;
        amounts.push_back(random() % 2 ? -x : x);
        // 100·a + 0.5 on a half step of the grid: k + 1/2 steps of 2^-16.
        const auto k =
            static_cast<double>(static_cast<std::int64_t>(random() % (1ull << 40)) - (1ll << 39));
        amounts.push_back(((k + 0.5) / 65536.0 - 0.5) / 100.0);
        amounts.push_back(std::nextafter(0x1p36 * (random() % 2 ? 1 : -1), 0.0) * scale);
    }
    for (const double a : amounts) {
        const double expected = reference_floor(100.0 * a + 0.5) * 0.01;
        const double got = round_cents(a);
        ASSERT_EQ(got, expected) << a;
        ASSERT_EQ(std::signbit(got), std::signbit(expected)) << a;
        for (int decimals = 0; decimals <= 9; ++decimals) {
            const double units = reference_floor(std::pow(10.0, decimals) * a + 0.5);
            const long long whole = std::fabs(units) < 0x1p62 ? static_cast<long long>(units)
                                                              : whole_units(a, decimals);
            ASSERT_EQ(whole_units(a, decimals), whole) << a << " " << decimals;
        }
    }
}

TEST(MoneyText, WritesTheSystemsNumberStyle) {
    const std::pair<double, const char*> cases[] = {
        {12.50, " 12.5"},       {0, " 0"},           {0.05, " .05"},          {-3.1, "-3.1"},
        {1234.567, " 1234.57"}, {12, " 12"},         {8.03, " 8.03"},         {-0.5, "-.5"},
        {-0.001, " 0"},         {100000, " 100000"}, {99999.99, " 99999.99"}, {0.1 + 0.2, " .3"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(money_text(amount), text) << amount;
}

TEST(ZeroPad, FillsWithLeadingZeros) {
    EXPECT_EQ(zero_pad(12, 4), "0012");
    EXPECT_EQ(zero_pad(7, 2), "07");
    EXPECT_EQ(zero_pad(123, 5), "00123");
    EXPECT_EQ(zero_pad(5, 5), "00005");
    EXPECT_EQ(zero_pad(-12, 4), "0012");  // the sign position is dropped
    EXPECT_EQ(zero_pad(123456, 5), "123456");
    EXPECT_EQ(zero_pad(std::numeric_limits<long long>::min(), 2), "9223372036854775808");
}

TEST(Rtrim, DropsTrailingSpacesOnly) {
    EXPECT_EQ(rtrim("  SMITH   "), "  SMITH");
    EXPECT_EQ(rtrim("     "), "");
    EXPECT_EQ(rtrim(""), "");
}

TEST(BasicVal, ReadsTheNumberATextBeginsWith) {
    const std::pair<std::string_view, double> cases[] = {
        {"", 0},
        {"      ", 0},
        {"  12.50", 12.5},
        {" 12   ", 12},
        {"0012", 12},
        {"-3.1", -3.1},
        {"1 2", 12},
        {"- 5", -5},
        {"+5", 5},
        {".5", 0.5},
        {"12AB", 12},
        {"AB12", 0},
        {"1.2.3", 1.2},
        {"1E3", 1000},
        {"1D2", 100},
        {"1E", 1},
        {"2E-", 2},
        {"1E999", 0},
        {"-", 0},
        {"\t7\n", 7},
        {std::string_view("\0\0\0\0", 4), 0},
        {"99999999999999999999", 1e20},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(basic_val(text), value) << text;
}

TEST(BasicStr, PrintsWithASignPosition) {
    EXPECT_EQ(basic_str(12), " 12");
    EXPECT_EQ(basic_str(-3.5), "-3.5");
    EXPECT_EQ(basic_str(0.25), " .25");
    EXPECT_EQ(basic_str(0), " 0");
    EXPECT_EQ(basic_str(102), " 102");
}

TEST(WholeNumber, RoundsHalfUpAndSaturates) {
    EXPECT_EQ(whole_number(7.5 + 0.75), 8);
    EXPECT_EQ(whole_number(2.5), 3);
    EXPECT_EQ(whole_number(-2.5), -2);
    EXPECT_EQ(whole_number(std::nan("")), 0);
    EXPECT_EQ(whole_number(1e300), std::numeric_limits<long long>::max());
}

TEST(AmountColour, BlinksInTheTitleColourWhenNotZero) {
    ColourRoles roles;
    roles.title_fg = 14;
    roles.title_bg = 1;
    EXPECT_EQ(amount_colour(0, roles), (platform::Colour{14, 1}));
    EXPECT_EQ(amount_colour(25, roles), (platform::Colour{30, 1}));
    EXPECT_EQ(amount_colour(-0.01, 15, 0), (platform::Colour{31, 0}));
}

TEST(NumberWords, ServeTensDigitsAndTheTeens) {
    EXPECT_EQ(units_words[0], "");
    EXPECT_EQ(units_words[1], "ONE");
    EXPECT_EQ(units_words[9], "NINE");
    EXPECT_EQ(tens_words[0], "");
    EXPECT_EQ(tens_words[1], "");
    EXPECT_EQ(tens_words[2], "TWENTY");
    EXPECT_EQ(tens_words[9], "NINETY");
    EXPECT_EQ(tens_words[10], "TEN");
    EXPECT_EQ(tens_words[15], "FIFTEEN");
    EXPECT_EQ(tens_words[19], "NINETEEN");
}

}  // namespace

namespace {

// VAL as the general reading has it: the characters it takes, then the nearest double.
double general_val(std::string_view text) {
    std::string number;
    bool seen_digit = false, seen_point = false, seen_exponent = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if ((c == '+' || c == '-') && (number.empty() || (seen_exponent && number.back() == 'E'))) {
            number += c;
        } else if (c >= '0' && c <= '9') {
            number += c;
            seen_digit = true;
        } else if (c == '.' && !seen_point && !seen_exponent) {
            number += c;
            seen_point = true;
        } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && seen_digit && !seen_exponent) {
            number += 'E';
            seen_exponent = true;
        } else {
            break;
        }
    }
    if (!seen_digit) return 0;
    while (!number.empty() &&
           (number.back() == 'E' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

// The quick reading of plain decimals gives the very double of the general one, sign of zero
// included, for any text of the characters VAL cares about.
TEST(BasicVal, EveryTextReadsAsTheGeneralReadingHasIt) {
    std::mt19937 random(1989);
    const std::string_view alphabet = " 0123456789.+-Ee9999x";
    std::uniform_int_distribution<std::size_t> length(0, 26), pick(0, alphabet.size() - 1);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
        const double got = common::basic_val(text), want = general_val(text);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << '"' << text << "\" " << got << " " << want;
    }
    for (std::string_view text : {"12345678901234567.5", "0.1234567890123456789012345", "  32.00",
                                  "-0", "- 1 2 . 5", "9007199254740993"}) {
        const double got = common::basic_val(text), want = general_val(text);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
    }
}

}  // namespace
