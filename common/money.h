// Money and text functions. Amounts are 64-bit doubles rounded to whole cents at fixed points;
// text is made from a rounded amount through its whole number of cents, never by cutting a
// printed 17-digit value (8.03 is held as 8.0299999...).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/colors.h"
#include "platform/screen.h"

namespace common {

// Rounds to whole cents: floor of 100·x + 0.5 taken on a grid of 2^-16, times 0.01. Half a cent
// goes up (toward +infinity), and so does a value less than 2^-17 below a half cent.
// Holds for |100·x| below 2^31; larger amounts come back rounded to whole cents where a double
// still has cents, NaN stays NaN.
double round_cents(double x);

// The whole number of cents of round_cents(x). NaN gives 0; amounts beyond the range of a
// long long give its nearest end.
long long whole_cents(double x);

// The whole number of floor(10^decimals · x + 0.5) taken on the 2^-16 grid: round_cents'
// rounding at any number of decimals (0 to 9); whole_units(x, 2) == whole_cents(x). NaN gives
// 0; values beyond a long long give its nearest end.
long long whole_units(double x, int decimals);

// The money text of round_cents(x): a leading space (or "-"), no zero before the point, no
// point for whole amounts, no trailing zeros: 12.5 → " 12.5", 0.05 → " .05", 0 → " 0".
std::string money_text(double x);

// The digits of |n| with leading zeros to `width` characters (more digits stay whole).
std::string zero_pad(long long n, int width);

// The text without its trailing spaces.
std::string rtrim(std::string_view text);

// VAL: the decimal number a text begins with. Blanks (space, tab, line feed) are skipped
// anywhere, as BASIC does; the read stops at the first character that is not part of a number;
// a text that does not begin with a number reads as 0, and so does a value out of range.
// Independent of the host locale.
double basic_val(std::string_view text);

// STR$: the printed form of a number, a leading space for zero and positive values
// (12 → " 12", -3.5 → "-3.5", 0.25 → " .25").
std::string basic_str(double value);

// Conversion to a whole number as every program does it: nearest, a half going up. NaN gives 0;
// values beyond a long long give its nearest end.
long long whole_number(double x);

// `amount_colour`: the colour an amount is shown in, the title colour, blinking (title_fg + 16
// on title_bg) when the amount is not 0 and steady when it is 0. The caller prints the amount
// itself in that colour.
platform::Colour amount_colour(double amount, int title_fg, int title_bg);
platform::Colour amount_colour(double amount, const ColourRoles& roles);

// The number words: units_words[0] is empty; tens_words[2..9] are TWENTY..NINETY and
// tens_words[10..19] TEN..NINETEEN (indices 0 and 1 are empty).
extern const std::array<std::string_view, 10> units_words;
extern const std::array<std::string_view, 20> tens_words;

}  // namespace common
