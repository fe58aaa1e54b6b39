// Print masks: a table drawn from the masks of the screens and reports.
#include "common/print_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/money.h"

namespace {

using common::MaskValue;
using common::print_using;

// One row of the table: print_using(mask, values) must give expected, character for character,
// blanks included. Values are listed in the order the fields of the mask take them, and what is
// only printed when the row fails.
struct MaskCase {
    const char* what;
    const char* mask;
    std::vector<MaskValue> values;
    const char* expected;
};

class PrintMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PrintMask, FormatsAsPrintUsing) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(print_using(c.mask, c.values), c.expected) << c.what;
}

// Each expected text can be worked out by hand. For 99999.995 in "#####.##" the amount rounds to
// 10000000 hundredths, which print as "100000.00"; that is nine characters for a field of eight,
// so the whole text follows a "%".
const MaskCase kCases[] = {
    // Digit positions, the point, rounding and right alignment.
    {"standing deduction", "####.##", {12.5}, "  12.50"},
    {"zero keeps its leading zero", "####.##", {0}, "   0.00"},
    {"negative net inside the field", "#####.##", {-12.5}, "  -12.50"},
    {"8.03 is held as 8.0299999...", "######.##", {8.03}, "     8.03"},
    {"2.675 is held slightly below", "######.##", {2.675}, "     2.68"},
    {"1.005 is held slightly below", "######.##", {1.005}, "     1.01"},
    {"half a cent goes up", "###.##", {0.125}, "  0.13"},
    {"negative half a cent goes up too", "###.##", {-0.125}, " -0.12"},
    {"clock hour", "##", {9}, " 9"},
    {"record number", "####", {7}, "   7"},
    {"whole-number mask rounds half up", "##", {2.5}, " 3"},
    {"no room for the zero before the point", "#.##", {-0.5}, "-.50"},
    {"room for the zero", "##.##", {-0.5}, "-0.50"},
    {"no digit before the point", ".##", {0.5}, ".50"},
    // Overflow: printed whole after "%".
    {"net of 100000 in the last-nets mask", "#####.##", {100000}, "%100000.00"},
    {"rounding that carries past the field", "#####.##", {99999.995}, "%100000.00"},
    {"sign that does not fit", ".##", {-0.5}, "%-.50"},
    {"two-digit field", "##.##", {123.4}, "%123.40"},
    {"beyond a long long of cents", "#####.##", {1e20}, "%1E+20"},
    // Asterisk fill and dollar sign (the check amount).
    {"check amount", "**$#######.##", {1234.56}, "*****$1234.56"},
    {"check amount below a dollar", "**$#######.##", {0.75}, "********$0.75"},
    {"check amount filling the field", "**$#######.##", {123456789.12}, "$123456789.12"},
    {"check amount too wide", "**$#######.##", {1234567890}, "%$1234567890.00"},
    {"negative amount with the dollar sign", "**$##.##", {-1.5}, "**-$1.50"},
    {"asterisks alone", "**##", {12}, "**12"},
    // Literal text around fields; fields filled in order.
    {"cents on the check", "    DOLLARS AND ##/100 CENTS", {5}, "    DOLLARS AND  5/100 CENTS"},
    {"cents of 1234.56 as the words step computes them",
     "##/100",
     {100 * (1234.56 - 1234)},
     "56/100"},
    {"gross from net iteration",
     "CALCULATIONS: ###) GROSS ######.## --> NET ######.##",
     {3, 515, 412.34},
     "CALCULATIONS:   3) GROSS    515.00 --> NET    412.34"},
    {"stub line 7",
     "REG-HOURS  ###.##            PAY RATE 2: ####.##      CHECK NUMBER: ",
     {80, 12.5},
     "REG-HOURS   80.00            PAY RATE 2:   12.50      CHECK NUMBER: "},
    {"stub line 19 with its literal stars",
     "  ######.##    * PRE-PAID *  #######.##",
     {1, 2},
     "       1.00    * PRE-PAID *        2.00"},
    {"employee list deductions",
     "###.##            ###.##",
     {12.5, 30},
     " 12.50             30.00"},
    {"grand totals line",
     "                           | FEDERAL TAX: #########.## |",
     {123456.78},
     "                           | FEDERAL TAX:    123456.78 |"},
    {"void screen figures",
     "######.## #####.## ####.## ####.## ###.## #####.## #####.##  #####.## ######.##",
     {515, 41.2, 38.68, 10.5, 4.64, 0, 0, 25, 395.18},
     "   515.00    41.20   38.68   10.50   4.64     0.00     0.00     25.00    395.18"},
    {"last nets entry", "0012 #####.##   ", {412.34}, "0012   412.34   "},
    // Text fields: width = both backslashes and the spaces between.
    {"text cut to its field", "\\  \\", {"ABCDEFG"}, "ABCD"},
    {"text blank-filled", "\\  \\", {"AB"}, "AB  "},
    {"two backslashes are a field of two", "\\\\", {"XYZ"}, "XY"},
    {"check register detail line",
     " \\                 \\ \\      \\ \\   \\ ########.## #######.## ######.## ######.## "
     "######.## ######.## ########.##   ########.##   \\  \\",
     {"SMITH, JOHN Q.", "06-15-89", "00123", 515, 41.2, 38.68, 10.5, 4.64, 12.75, 25, 395.22,
      "VOID"},
     " SMITH, JOHN Q.      06-15-89 00123      515.00      41.20     38.68     10.50      4.64"
     "     12.75       25.00        395.22   VOID"},
    {"individual pay record line 1",
     "\\  \\  \\                 \\ \\      \\ \\   \\   ####.##   ####.##   ####.## #######.## "
     "########.## #####.## #####.## #####.##            ",
     {"0012", "HANSEN, ERIK M.", "06-15-89", "00500", 80, 4, 0, 1000, 0, 0, 12.5, 3},
     "0012  HANSEN, ERIK M.     06-15-89 00500     80.00      4.00      0.00    1000.00        "
     "0.00     0.00    12.50     3.00            "},
    {"individual pay record line 2",
     "      \\                            \\    #######.## ######.## ######.## #######.## "
     "########.## #####.## #####.## #####.## ########.##",
     {"VOIDED CHECK", 800, 150, 50, 120.33, 75.1, 30.2, 9, 25, 690.37},
     "      VOIDED CHECK                          800.00    150.00     50.00     120.33       "
     "75.10    30.20     9.00    25.00      690.37"},
    {"workers' comp register line 1",
     "\\  \\  \\  \\  \\                    \\  \\   \\  \\      \\   ########.## ########.## "
     "########.## ########.## #######.## #######.##   \\  \\",
     {"8810", "0012", "HANSEN, ERIK M.", "00500", "06-15-89", 1000, 800, 150, 50, 0, 12.5, ""},
     "8810  0012  HANSEN, ERIK M.         00500  06-15-89       1000.00      800.00      150.00"
     "       50.00       0.00      12.50       "},
    // Values and fields that do not pair up.
    {"values run out: literal text up to the next field", "######.## #####.##", {1}, "     1.00 "},
    {"no values: literal text up to the first field", "PAGE: ###", {}, "PAGE: "},
    {"more values than fields: the mask starts again", "## ", {1, 2}, " 1  2 "},
    {"a text for a numeric field is read as a number", "##.##", {"  12.50"}, "12.50"},
    {"a number for a text field prints its STR$", "\\   \\", {12}, " 12  "},
    {"a backslash without its pair is literal", "A\\B ##", {1}, "A\\B  1"},
    {"stars that start no field are literal", "*** ## ***", {7}, "***  7 ***"},
};

// The rows run only through this instantiation. A new row in kCases becomes a new test without
// further code.
INSTANTIATE_TEST_SUITE_P(Masks, PrintMask, ::testing::ValuesIn(kCases));

// Every mask here begins with its one field, so a "%" in front can only mean overflow. The blank
// that ends "###.## " is literal text and counts in the width too. In "##" the value 99.99 rounds
// to 100 and takes the overflow way out, so its length is not compared.
TEST(PrintMask, ResultHasTheMaskWidthUnlessItOverflows) {
    const char* masks[] = {"#####.##", "**$#######.##", "##", "###.## "};
    for (const char* mask : masks) {
        for (double value : {0.0, -0.004, 0.005, 99.99, -999.99, 12345.678}) {
            std::string text = print_using(mask, {value});
            if (text.front() != '%') {
                EXPECT_EQ(text.size(), std::string_view(mask).size()) << mask << " " << value;
            }
        }
    }
}

// --- the formatter before masks were compiled, as the reference of the compiled one ----------

namespace reference {

// A piece of a parsed mask. A literal uses only its text and leaves width at 0; a text field uses
// only width; a number field uses width and the members after it.
struct MaskField {
    enum class Kind { kLiteral, kNumber, kText };
    Kind kind = Kind::kLiteral;
    std::string literal;
    // Counts every character the field takes up in the mask: stars, dollar sign, digit positions
    // and point. "**$#######.##" is 13 wide.
    std::size_t width = 0;
    int decimals = 0;
    // Kept apart from decimals because "##." has a point and no decimals: 5 prints there as " 5.".
    bool has_point = false;
    bool asterisk_fill = false;
    bool dollar = false;
};

// An index past the end answers false, so the parser can look several characters ahead without
// testing the length first.
bool at(std::string_view mask, std::size_t i, char c) {
    return i < mask.size() && mask[i] == c;
}

// A number field starts at "#", ".#", "**#", "**$" or "**.#". A single star or a point without "#"
// after it is literal. In "***#" the first star fails this test and becomes literal, and the field
// starts at the second.
bool starts_number(std::string_view mask, std::size_t i) {
    if (at(mask, i, '#')) return true;
    if (at(mask, i, '.') && at(mask, i + 1, '#')) return true;
    return at(mask, i, '*') && at(mask, i + 1, '*') &&
           (at(mask, i + 2, '#') || at(mask, i + 2, '$') ||
            (at(mask, i + 2, '.') && at(mask, i + 3, '#')));
}

// Returns the width with both backslashes counted, or 0 when anything but blanks stands before the
// next backslash or there is none. A real field is at least 2 wide, so 0 cannot be mistaken for
// one.
std::size_t text_field_width(std::string_view mask, std::size_t i) {
    std::size_t j = i + 1;
    while (j < mask.size() && mask[j] == ' ') ++j;
    return at(mask, j, '\\') ? j - i + 1 : 0;
}

// Scans once from left to right and puts each character into exactly one field, so the literal
// lengths and the widths add up to the length of the mask. "PAGE: ###" gives the literal "PAGE: "
// and a number field of 3.
std::vector<MaskField> parse(std::string_view mask) {
    std::vector<MaskField> fields;
    auto literal = [&](char c) {
        // Neighbouring literal characters join one piece; a new piece opens only at the start or
        // after a field that takes a value.
        if (fields.empty() || fields.back().kind != MaskField::Kind::kLiteral)
            fields.push_back(MaskField{});
        fields.back().literal += c;
    };
    std::size_t i = 0;
    while (i < mask.size()) {
        if (mask[i] == '\\') {
            std::size_t width = text_field_width(mask, i);
            if (width == 0) {
                // Only the backslash itself is consumed. What follows is scanned afresh, since a
                // number field may begin there.
                literal(mask[i++]);
                continue;
            }
            MaskField field;
            field.kind = MaskField::Kind::kText;
            field.width = width;
            fields.push_back(field);
            i += width;
        } else if (starts_number(mask, i)) {
            MaskField field;
            field.kind = MaskField::Kind::kNumber;
            std::size_t start = i;
            // The two stars count as positions of the field as well as choosing the fill: start
            // stays before them, so 12 in "**##" prints as "**12". The dollar sign is recognised
            // only directly after the stars.
            if (mask[i] == '*') {
                field.asterisk_fill = true;
                i += 2;
                if (at(mask, i, '$')) {
                    field.dollar = true;
                    ++i;
                }
            }
            while (at(mask, i, '#')) ++i;
            // Once a field has begun, a point belongs to it even with no "#" behind it, unlike a
            // point that would have to start a field.
            if (at(mask, i, '.')) {
                field.has_point = true;
                ++i;
                while (at(mask, i, '#')) {
                    ++field.decimals;
                    ++i;
                }
            }
            field.width = i - start;
            fields.push_back(field);
        } else {
            literal(mask[i++]);
        }
    }
    return fields;
}

// Turns the value into a whole number of its smallest printed unit, splits that into whole part
// and decimals, and sets the text to the right of the field. With two decimals 1234.56 becomes
// 123456 units, then 1234 and 56.
std::string format_number(const MaskField& field, double value) {
    // At most nine decimals are computed; positions beyond that are filled with zeros further
    // down. This keeps divisor at 1000000000 or less.
    const int exact = field.decimals < 9 ? field.decimals : 9;
    unsigned long long divisor = 1;
    for (int i = 0; i < exact; ++i) divisor *= 10;
    // The comparison is negated so that a NaN, for which every "<" is false, lands here with the
    // infinities and amounts too large to count in units. Written as ">=" it would let NaN through
    // to the integer conversion. 1e20 with two decimals comes out as "%1E+20".
    if (!(std::fabs(value) * static_cast<double>(divisor) < 9e15)) {
        std::string text = common::basic_str(value);
        // basic_str puts a blank where a positive number has no sign; it must not stand between
        // the "%" and the digits.
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        return "%" + text;
    }
    long long units = common::whole_units(value, exact);
    // The sign is taken after rounding. An amount such as -0.004 with two decimals is 0 units and
    // prints without a minus.
    bool negative = units < 0;
    auto magnitude = static_cast<unsigned long long>(negative ? -units : units);
    unsigned long long whole = magnitude / divisor;
    std::string fraction;
    if (field.has_point) {
        // The remainder loses its leading zeros as a number, so they are put back: 8.03 is 803
        // units, the remainder 3 becomes "03". The remainder is below the divisor and never has
        // more than exact digits, so the padding count cannot go below zero.
        std::string digits = exact > 0 ? std::to_string(magnitude % divisor) : "";
        fraction = "." + std::string(static_cast<std::size_t>(exact) - digits.size(), '0') +
                   digits + std::string(static_cast<std::size_t>(field.decimals - exact), '0');
    }
    // The minus goes before the dollar sign, and both use up positions of the field: -1.5 in
    // "**$##.##" is "**-$1.50".
    std::string prefix = std::string(negative ? "-" : "") + (field.dollar ? "$" : "");
    std::string text;
    if (whole > 0) {
        text = prefix + std::to_string(whole) + fraction;
    } else {
        text = prefix + "0" + fraction;
        // The zero before the point is given up only when it does not fit: -0.5 is "-0.50" in
        // "##.##" but "-.50" in "#.##". Without a point the zero stays, or a zero value would
        // print no digit.
        if (field.has_point && text.size() > field.width) text = prefix + fraction;
    }
    // Nothing is cut off on overflow. The result is longer than the field, so whatever follows on
    // the line moves right.
    if (text.size() > field.width) return "%" + text;
    char fill = field.asterisk_fill ? '*' : ' ';
    return std::string(field.width - text.size(), fill) + text;
}

// Cuts a long text and fills a short one with blanks on the right, so the result is exactly as
// wide as the field.
std::string format_text(const MaskField& field, std::string_view text) {
    std::string out(text.substr(0, field.width));
    out.resize(field.width, ' ');
    return out;
}

// Walks the fields in order, copying literals and giving each other field the next value, and goes
// through the mask again while values are left. "## " with 1 and 2 takes two passes and gives " 1
// 2 ".
std::string print_using(std::string_view mask, const std::vector<MaskValue>& values) {
    const std::vector<MaskField> fields = parse(mask);
    std::string out;
    std::size_t next = 0;
    for (;;) {
        bool filled_any = false;
        for (const MaskField& field : fields) {
            if (field.kind == MaskField::Kind::kLiteral) {
                out += field.literal;
                continue;
            }
            // Tested before a value is taken, so the literal text ahead of the unfilled field is
            // already out and the rest of the mask is dropped.
            if (next == values.size()) return out;
            const MaskValue& value = values[next++];
            filled_any = true;
            // The field decides how a value is read, not the value's own type: a text in a number
            // field goes through basic_val, a number in a text field through basic_str.
            if (field.kind == MaskField::Kind::kNumber) {
                out += format_number(
                    field, value.is_text() ? common::basic_val(value.text()) : value.number());
            } else {
                out += format_text(
                    field, value.is_text() ? value.text() : common::basic_str(value.number()));
            }
        }
        // A mask without value fields would never use up its values; filled_any ends the loop
        // after one pass. The other test stops the literals from being repeated once the last
        // value is printed.
        if (!filled_any || next == values.size()) return out;
    }
}

}  // namespace reference

// Masks made of the pieces the program's masks are made of (and pieces that only look like
// fields), filled with amounts of every kind: cents held as floats widened, half cents and the
// values either side of them, amounts that overflow their field or a long long of units, zero
// and negative zero, texts and numbers read as texts, and one value per field, too few or too
// many.
TEST(PrintMask, EqualsTheFormatterItReplacedOverManyMasksAndValues) {
    // The fixed seed repeats the same sequence of cases on each run, so a case number in a failure
    // can be found again. An added or removed draw changes the cases after it.
    std::mt19937_64 random(1989);
    auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // Pieces also form fields across their joins: "*", "*" and "#" make a starred number field,
    // and a lone backslash, blanks and another backslash make a text field.
    const std::vector<std::string_view> pieces = {
        "#",   "##", "####",  "########", ".",    ".#",     ".##", ".###", ".##########", "**",
        "**$", "*",  "$",     "\\",       "\\\\", "\\  \\", "\\ ", " ",    "   ",         "|",
        "-",   "%",  "TOTAL", ": ",       "/100", "***",    "**.", "**.#", "##.",         "0"};
    // Joins one to eight pieces, so the mask is never empty.
    auto mask = [&]() {
        std::string text;
        for (std::size_t n = 1 + below(8); n > 0; --n) text += pieces[below(pieces.size())];
        return text;
    };
    const double limit = std::numeric_limits<double>::max();
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 9e14 sits on the limit of format_number: with one decimal it scales to 9e15, which is no
    // longer below it, while with none it still prints as digits.
    const std::vector<double> specials = {0.0,     -0.0,    0.005,  -0.005,   0.004999,  0.995,
                                          99.995,  -99.995, 1e15,   9e14,     -9e14,     1e20,
                                          -1e20,   limit,   -limit, infinity, -infinity, nan,
                                          1234.56, 8.03,    0.125,  -0.125,   2.675,     1e-12};
    auto number = [&]() -> double {
        switch (below(6)) {
            case 0:
                return specials[below(specials.size())];
            case 1:  // cents held as a single, widened
                // The random number is unsigned, so it is made signed before the subtraction;
                // otherwise the lower half would wrap to huge values. The range is -100000.00 to
                // 100000.00.
                return static_cast<double>(static_cast<float>(
                    static_cast<double>(static_cast<long long>(random() % 20000001) - 10000000) /
                    100));
            case 2:  // a half cent, or just either side of it
                // For example 12 gives 0.125, or that value one billionth lower or higher, where
                // rounding must go different ways.
                return (static_cast<double>(static_cast<long long>(random() % 200001) - 100000) +
                        0.5) /
                           100 +
                       static_cast<double>(static_cast<int>(below(3)) - 1) * 1e-9;
            case 3:  // any magnitude
                // A fraction from -0.5 up to 0.5 times a power of two from -20 to 59, which
                // reaches from tiny amounts to ones far past the limit for units.
                return std::ldexp(static_cast<double>(random() % 1000000) / 1e6 - 0.5,
                                  static_cast<int>(below(80)) - 20);
            case 4:  // whole numbers (hours, counts, page numbers)
                return static_cast<double>(static_cast<long long>(random() % 2000000) - 1000);
            default:  // many decimals
                return static_cast<double>(static_cast<long long>(random() % 2000000001) -
                                           1000000000) /
                       1e7;
        }
    };
    // These also land in number fields, where both formatters must read exponents, a dollar sign,
    // plain words and the empty text alike.
    const std::vector<std::string> texts = {
        "",       "A",   "SMITH, JOHN Q", "VOID", "  12.50",
        "-3.5E2", "1D3", "$12",           "0012", "ABCDEFGHIJKLMNOPQRSTU"};
    for (int n = 0; n < 200000; ++n) {
        const std::string text = mask();
        // As often one value per field (each in its place in the line) as any other number.
        std::size_t fields = 0;
        for (const reference::MaskField& field : reference::parse(text))
            if (field.kind != reference::MaskField::Kind::kLiteral) ++fields;
        std::vector<MaskValue> values;
        // The start value is drawn once per case: half the time the number of fields, otherwise 0
        // to 8, which brings in repeated masks and values that run out.
        for (std::size_t v = below(2) == 0 ? fields : below(9); v > 0; --v) {
            if (below(5) == 0)
                values.emplace_back(texts[below(texts.size())]);
            else
                values.emplace_back(number());
        }
        // The unqualified call is the formatter under test. Results are compared as texts, so NaN
        // needs no special care, and the first difference ends the test with its mask and case
        // number.
        ASSERT_EQ(print_using(text, values), reference::print_using(text, values))
            << "mask \"" << text << "\", case " << n;
    }
}

}  // namespace
