// Print masks: a table drawn from the masks of the screens and reports.
#include "common/print_mask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using common::MaskValue;
using common::print_using;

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

INSTANTIATE_TEST_SUITE_P(Masks, PrintMask, ::testing::ValuesIn(kCases));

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

}  // namespace
