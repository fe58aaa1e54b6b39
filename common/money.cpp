#include "common/money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace common {

const std::array<std::string_view, 10> units_words = {
    "", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const std::array<std::string_view, 20> tens_words = {
    "",        "",         "TWENTY",   "THIRTY",  "FORTY",    "FIFTY",   "SIXTY",
    "SEVENTY", "EIGHTY",   "NINETY",   "TEN",     "ELEVEN",   "TWELVE",  "THIRTEEN",
    "FOURTEEN", "FIFTEEN", "SIXTEEN",  "SEVENTEEN", "EIGHTEEN", "NINETEEN"};

namespace {
constexpr double kGrid = 65536.0;  // 2^16 steps per unit
}

double round_cents(double x) {
    double y = 100.0 * x + 0.5;
    // Take y on the 2^-16 grid (what adding 2^39 + 2^31 + 0.5 does in the original's 56-bit
    // mantissa); an IEEE double would land on 2^-13, so the grid is made explicitly.
    double gridded = std::nearbyint(y * kGrid) / kGrid;
    return std::floor(gridded) * 0.01;
}

long long whole_cents(double x) { return std::llround(round_cents(x) * 100.0); }

std::string money_text(double x) {
    long long cents = whole_cents(x);
    std::string out = cents < 0 ? "-" : " ";
    unsigned long long magnitude =
        cents < 0 ? static_cast<unsigned long long>(-(cents + 1)) + 1 : static_cast<unsigned long long>(cents);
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
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string rtrim(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

double basic_val(std::string_view text) {
    std::string number;
    bool seen_digit = false, seen_point = false, seen_exponent = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if ((c == '+' || c == '-') &&
            (number.empty() || (seen_exponent && (number.back() == 'E')))) {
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
    while (!number.empty() && (number.back() == 'E' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

std::string basic_str(double value) {
    std::string out = value < 0 ? "-" : " ";
    double magnitude = std::fabs(value);
    char buffer[64];
    if (magnitude == std::floor(magnitude) && magnitude < 1e16) {
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.15G", magnitude);
    }
    std::string digits = buffer;
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
    return out + digits;
}

long long whole_number(double x) { return static_cast<long long>(std::floor(x + 0.5)); }

}  // namespace common
