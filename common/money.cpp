// Money and text functions (see money.h).
#include "common/money.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace common {

const std::array<std::string_view, 10> units_words = {"",     "ONE", "TWO",   "THREE", "FOUR",
                                                      "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const std::array<std::string_view, 20> tens_words = {
    "",         "",        "TWENTY",  "THIRTY",    "FORTY",    "FIFTY",   "SIXTY",
    "SEVENTY",  "EIGHTY",  "NINETY",  "TEN",       "ELEVEN",   "TWELVE",  "THIRTEEN",
    "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};

namespace {

constexpr double kGrid = 65536.0;  // 2^16 steps per unit

// nearbyint(v) in the default rounding (to nearest, ties to even), without the library call:
// below 2^52 the sum with 2^52 has no fraction bits, so it rounds v's magnitude to a whole
// number, and taking 2^52 off again is exact; the sign is v's own, as nearbyint keeps it (-0.2
// gives -0). From 2^52 on (and NaN, infinities) v is whole already.
double nearest_whole(double v) {
    const double magnitude = std::fabs(v);
    if (!(magnitude < 0x1p52)) return v;
    return std::copysign((magnitude + 0x1p52) - 0x1p52, v);
}

// floor(y) with y first taken on the 2^-16 grid. The original adds 2^39 + 2^31 + 0.5 in a
// 56-bit mantissa, which lands on that grid; an IEEE double would land on 2^-13, so the grid
// is made explicitly. From 2^52 on a double holds whole numbers only and y is its own grid.
double grid_floor(double y) {
    if (!(std::fabs(y) < 0x1p52)) return std::floor(y);
    return std::floor(nearest_whole(y * kGrid) * (1 / kGrid));  // 2^-16: as exact as ÷ 2^16
}

// A whole double as a long long, saturating; NaN gives 0.
long long to_whole(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 0x1p63) return std::numeric_limits<long long>::max();
    if (whole < -0x1p63) return std::numeric_limits<long long>::min();
    return static_cast<long long>(whole);
}

// to_whole(grid_floor(y)). Below 2^36 the grid steps y·2^16 are below 2^52: their nearest
// whole number (ties to even, as nearbyint) is the low bits of their magnitude plus 2^52, and
// the floor of the steps ÷ 2^16 is an arithmetic shift.
long long whole_of_grid(double y) {
    const double steps = y * kGrid;
    const double magnitude = std::fabs(steps);
    if (!(magnitude < 0x1p52)) return to_whole(grid_floor(y));
    const auto whole = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(magnitude + 0x1p52) &
                                                 ((std::uint64_t{1} << 52) - 1));
    return (steps < 0 ? -whole : whole) >> 16;
}

unsigned long long magnitude_of(long long n) {
    return n < 0 ? static_cast<unsigned long long>(-(n + 1)) + 1
                 : static_cast<unsigned long long>(n);
}

}  // namespace

double round_cents(double x) {
    return grid_floor(100.0 * x + 0.5) * 0.01;
}

long long whole_cents(double x) {
    return whole_of_grid(100.0 * x + 0.5);
}

long long whole_units(double x, int decimals) {
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scale = kScales[decimals < 0 ? 0 : decimals > 9 ? 9 : decimals];
    return whole_of_grid(scale * x + 0.5);
}

std::string money_text(double x) {
    long long cents = whole_cents(x);
    std::string out = cents < 0 ? "-" : " ";
    unsigned long long magnitude = magnitude_of(cents);
    unsigned long long dollars = magnitude / 100;
    unsigned long long fraction = magnitude % 100;
    if (dollars > 0 || fraction == 0) out += std::to_string(dollars);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

std::string zero_pad(long long n, int width) {
    std::string digits = std::to_string(magnitude_of(n));
    if (static_cast<long long>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string rtrim(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

namespace {

// VAL of the texts the forms and files hold: blanks anywhere, an optional sign, digits and one
// point. The decimal is read exactly: a mantissa below 2^53 over a power of ten up to 10^22 are
// both exact doubles, and IEEE division rounds their quotient to the nearest double, as the
// general reading does. Anything else (an exponent, more digits) is left to it: nothing.
std::optional<double> plain_decimal(std::string_view text) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kLimit = (std::uint64_t{1} << 53) / 10;
    std::uint64_t mantissa = 0;
    int scale = 0;
    bool negative = false, started = false, point = false, digit = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if ((c == '+' || c == '-') && !started) {
            negative = c == '-';
            started = true;
        } else if (c >= '0' && c <= '9') {
            if (mantissa >= kLimit) return std::nullopt;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (point && ++scale > 22) return std::nullopt;
            started = digit = true;
        } else if (c == '.' && !point) {
            point = started = true;
        } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            if (digit) return std::nullopt;  // an exponent: the general reading
            break;
        } else {
            break;
        }
    }
    if (!digit) return 0.0;
    const double value = static_cast<double>(mantissa) / kPowers[scale];
    return negative ? -value : value;
}

}  // namespace

double basic_val(std::string_view text) {
    if (std::optional<double> plain = plain_decimal(text)) return *plain;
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
    // A dangling exponent mark ("12E", "12E-") reads as the mantissa alone.
    while (!number.empty() &&
           (number.back() == 'E' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    std::string_view digits = number;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

std::string basic_str(double value) {
    std::string out = value < 0 ? "-" : " ";
    double magnitude = std::fabs(value);
    char buffer[64];
    std::to_chars_result done{};
    if (magnitude == std::floor(magnitude) && magnitude < 1e16) {
        done =
            std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 0);
    } else {
        done = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::general,
                             15);
    }
    std::string digits(buffer, done.ptr);
    for (char& c : digits)
        if (c == 'e') c = 'E';
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
    return out + digits;
}

long long whole_number(double x) {
    return to_whole(std::floor(x + 0.5));
}

platform::Colour amount_colour(double amount, int title_fg, int title_bg) {
    int fg = amount != 0 ? title_fg + platform::kBlink : title_fg;
    return platform::Colour{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(title_bg)};
}

platform::Colour amount_colour(double amount, const ColourRoles& roles) {
    return amount_colour(amount, roles.title_fg, roles.title_bg);
}

}  // namespace common
