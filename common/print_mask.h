// Print masks: PRINT USING as the screens and reports use it. A mask is literal text with fields
// in it, filled in order from a list of values:
//
//   #        a digit position; "." the decimal point (".##" two decimals). A number is rounded
//            to the mask's decimals as round_cents rounds (half up, on the 2^-16 grid: through
//            whole cents for two decimals), right-aligned, with a leading zero when there is room
//            ("###.##" with 0.5 gives "  0.50") and a minus sign inside the field ("#####.##"
//            with -12.5 gives "  -12.50").
//   **$      at the start of a numeric field: the leading positions are filled with asterisks
//            and a dollar sign stands right before the first digit ("**$#######.##" with
//            1234.56 gives "*****$1234.56"); "**" alone fills with asterisks. "**" counts as two
//            digit positions, "$" as one. A negative amount takes its sign before the "$".
//   \  \     a text field as wide as the two backslashes and the spaces between them: the text
//            is cut to the width or blank-filled on the right.
//
// A number too wide for its field is printed whole after "%" ("##.##" with 123.4 gives
// "%123.40"). Everything else is literal text. When the values run out, the literal text up to
// the next field is printed and the rest of the mask is not; when values remain after the last
// field, the mask starts again from its beginning (as PRINT USING does). A number given for a
// text field is printed as its STR$ text; a text given for a numeric field is read with VAL.
// A "**" not followed by "#", "$" or ".#" is literal text, so "* PRE-PAID *" and "***" stay
// text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace common {

// One value for a mask field: a number or a text. A text given as a view (a string_view, a
// literal, a string held elsewhere) is referred to, not copied: the value is for the print
// statement it is listed in. A temporary string is kept by the value.
class MaskValue {
  public:
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        MaskValue(T number)  // NOLINT: implicit by design, so values can be listed plainly
        : number_(static_cast<double>(number)) {}
    MaskValue(std::string_view text) : is_text_(true), view_(text) {}    // NOLINT
    MaskValue(const char* text) : is_text_(true), view_(text) {}         // NOLINT
    MaskValue(const std::string& text) : is_text_(true), view_(text) {}  // NOLINT
    MaskValue(std::string&& text)                                        // NOLINT
        : is_text_(true), owns_(true), owned_(std::move(text)) {}

    bool is_text() const { return is_text_; }
    double number() const { return number_; }
    std::string_view text() const { return owns_ ? std::string_view(owned_) : view_; }

  private:
    bool is_text_ = false;
    bool owns_ = false;
    double number_ = 0;
    std::string_view view_;
    std::string owned_;
};

// A mask compiled once into its fields: runs of literal text, and the number and text fields
// with what each needs to print its value. print_using compiles each mask it is given once and
// keeps it; a report that prints one mask many times may hold a PrintMask of its own.
class PrintMask {
  public:
    explicit PrintMask(std::string_view mask);

    // Appends to `out` what PRINT USING the mask; values... prints.
    void append(std::string& out, std::span<const MaskValue> values) const;
    std::string text(std::span<const MaskValue> values) const;
    std::string_view mask() const { return mask_; }

  private:
    struct Field {
        enum class Kind : std::uint8_t { kLiteral, kNumber, kText };
        Kind kind = Kind::kLiteral;
        bool has_point = false;     // kNumber
        bool dollar = false;        // kNumber: "**$"
        char fill = ' ';            // kNumber: '*' after "**"
        int decimals = 0;           // kNumber: "#" after the point
        int exact = 0;              // kNumber: the decimals rounded to (at most 9)
        std::uint64_t divisor = 1;  // kNumber: 10^exact
        std::size_t from = 0;       // where the field starts in the mask
        std::size_t width = 0;      // characters of the field in the mask
    };
    // A number's text for its field: `length` characters from `first` (in `buffer`), then
    // `zeros` zeros.
    struct NumberText {
        char buffer[40];
        const char* first = nullptr;
        std::size_t length = 0;
        std::size_t zeros = 0;
    };
    // False when the value is beyond what a long long of units holds (it prints as STR$).
    static bool number_text(const Field& field, double value, NumberText& text);
    static void append_number(std::string& out, const Field& field, double value);
    // The field written at `place` (its width of the line) as append_number would write it,
    // when the value fits the field; false otherwise (the line's bytes there then undefined).
    static bool number_in_place(const Field& field, double value, char* place);
    // The mask's text with each field written over in place: when there is one value per
    // field and every number fits its field. False, and nothing appended, otherwise.
    bool fill_in_place(std::string& out, std::span<const MaskValue> values) const;

    std::string mask_;
    std::vector<Field> fields_;
    std::size_t value_fields_ = 0;  // number and text fields
};

// The text PRINT USING mask; values... prints (no line end).
std::string print_using(std::string_view mask, std::initializer_list<MaskValue> values);
std::string print_using(std::string_view mask, std::span<const MaskValue> values);
// The same appended to `out`.
void append_using(std::string& out, std::string_view mask, std::span<const MaskValue> values);

}  // namespace common
