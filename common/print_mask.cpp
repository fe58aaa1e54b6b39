// The print-mask formatter (see print_mask.h). A mask is compiled once into its fields. A line
// with one value per field, none too wide for its field, is the mask's text with each field
// written over in its place; any other is a walk over the fields as PRINT USING goes. Numbers
// are written from their whole units (cents, for ".##"), without a text made per field.
#include "common/print_mask.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

#include "common/money.h"

namespace common {

namespace {

bool at(std::string_view mask, std::size_t i, char c) {
    return i < mask.size() && mask[i] == c;
}

bool starts_number(std::string_view mask, std::size_t i) {
    if (at(mask, i, '#')) return true;
    if (at(mask, i, '.') && at(mask, i + 1, '#')) return true;
    return at(mask, i, '*') && at(mask, i + 1, '*') &&
           (at(mask, i + 2, '#') || at(mask, i + 2, '$') ||
            (at(mask, i + 2, '.') && at(mask, i + 3, '#')));
}

// The text field starting at a backslash: its width, or 0 when no closing backslash follows
// after spaces only.
std::size_t text_field_width(std::string_view mask, std::size_t i) {
    std::size_t j = i + 1;
    while (j < mask.size() && mask[j] == ' ') ++j;
    return at(mask, j, '\\') ? j - i + 1 : 0;
}

// The masks compiled so far: the screens and reports print through a few dozen masks, thousands
// of times each. A mask seen for the first time is compiled and kept; the cache is emptied when
// it grows past what any program uses (a mask made from data, say). The masks last seen are
// found again by where their text is (the reports' masks are constants) before any hashing;
// their text is compared, so a mask made anew at the same place is never taken for another.
const PrintMask& compiled(std::string_view mask) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    struct Recent {
        const char* data = nullptr;
        const PrintMask* mask = nullptr;
    };
    static std::unordered_map<std::string, PrintMask, Hash, std::equal_to<>> cache;
    static std::array<Recent, 64> recent{};
    constexpr std::size_t kMostMasks = 512;

    Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(mask.data()) >> 4) % recent.size()];
    if (slot.data == mask.data() && slot.mask->mask() == mask) return *slot.mask;
    auto found = cache.find(mask);
    if (found == cache.end()) {
        if (cache.size() >= kMostMasks) {
            cache.clear();
            recent.fill(Recent{});
        }
        found = cache.emplace(std::string(mask), PrintMask(mask)).first;
    }
    slot = Recent{mask.data(), &found->second};
    return found->second;
}

// "00" to "99", two digits a division.
constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The digits of n, right-aligned to end at `end`: where they start.
char* digits_before(char* end, std::uint64_t n) {
    while (n >= 100) {
        end -= 2;
        std::memcpy(end, &kPairs[static_cast<std::size_t>(n % 100) * 2], 2);
        n /= 100;
    }
    if (n >= 10) {
        end -= 2;
        std::memcpy(end, &kPairs[static_cast<std::size_t>(n) * 2], 2);
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

void append_text(std::string& out, std::size_t width, std::string_view text) {
    const std::size_t taken = text.size() < width ? text.size() : width;
    out.append(text.data(), taken);
    out.append(width - taken, ' ');
}

}  // namespace

PrintMask::PrintMask(std::string_view mask) : mask_(mask) {
    auto literal = [&](std::size_t i) {
        if (fields_.empty() || fields_.back().kind != Field::Kind::kLiteral) {
            Field field;
            field.from = i;
            fields_.push_back(field);
        }
        ++fields_.back().width;
    };
    std::size_t i = 0;
    while (i < mask.size()) {
        if (mask[i] == '\\') {
            const std::size_t width = text_field_width(mask, i);
            if (width == 0) {
                literal(i++);
                continue;
            }
            Field field;
            field.kind = Field::Kind::kText;
            field.from = i;
            field.width = width;
            fields_.push_back(field);
            i += width;
        } else if (starts_number(mask, i)) {
            Field field;
            field.kind = Field::Kind::kNumber;
            field.from = i;
            const std::size_t start = i;
            if (mask[i] == '*') {
                field.fill = '*';
                i += 2;
                if (at(mask, i, '$')) {
                    field.dollar = true;
                    ++i;
                }
            }
            while (at(mask, i, '#')) ++i;
            if (at(mask, i, '.')) {
                field.has_point = true;
                ++i;
                while (at(mask, i, '#')) {
                    ++field.decimals;
                    ++i;
                }
            }
            field.width = i - start;
            // Rounding works on at most 9 decimals; further decimal positions print as zeros.
            field.exact = field.decimals < 9 ? field.decimals : 9;
            for (int d = 0; d < field.exact; ++d) field.divisor *= 10;
            fields_.push_back(field);
        } else {
            literal(i++);
        }
    }
    for (const Field& field : fields_)
        if (field.kind != Field::Kind::kLiteral) ++value_fields_;
}

bool PrintMask::number_text(const Field& field, double value, NumberText& text) {
    // Beyond what a long long of units holds exactly, the value prints as its STR$ form.
    if (!(std::fabs(value) * static_cast<double>(field.divisor) < 9e15)) return false;
    const long long units = whole_units(value, field.exact);
    const bool negative = units < 0;
    const auto magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    // Whole and fraction, by a constant divisor for the usual decimals.
    std::uint64_t whole, fraction;
    switch (field.exact) {
        case 0:
            whole = magnitude;
            fraction = 0;
            break;
        case 2:
            whole = magnitude / 100;
            fraction = magnitude % 100;
            break;
        default:
            whole = magnitude / field.divisor;
            fraction = magnitude % field.divisor;
            break;
    }
    // [-][$]digits[.fraction], built backwards from the end of the buffer: below 9e15 units
    // there are at most 16 digits and 9 decimals; positions past 9 decimals are zeros after it.
    char* const end = text.buffer + sizeof text.buffer;
    char* first = end;
    if (field.has_point) {
        if (field.exact == 2) {
            first -= 2;
            std::memcpy(first, &kPairs[static_cast<std::size_t>(fraction) * 2], 2);
        } else {
            for (int d = 0; d < field.exact; ++d) {
                *--first = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
        }
        *--first = '.';
    }
    text.zeros = static_cast<std::size_t>(field.decimals - field.exact);
    const std::size_t signs = (negative ? 1 : 0) + (field.dollar ? 1 : 0);
    if (whole > 0) {
        first = digits_before(first, whole);
    } else {
        // A zero before the point when there is room for it (and always without a point).
        const std::size_t with_zero =
            static_cast<std::size_t>(end - first) + 1 + signs + text.zeros;
        if (!field.has_point || with_zero <= field.width) *--first = '0';
    }
    if (field.dollar) *--first = '$';
    if (negative) *--first = '-';
    text.first = first;
    text.length = static_cast<std::size_t>(end - first);
    return true;
}

void PrintMask::append_number(std::string& out, const Field& field, double value) {
    NumberText text;
    if (!number_text(field, value, text)) {
        const std::string str = basic_str(value);
        out += '%';
        out.append(str, !str.empty() && str[0] == ' ' ? 1 : 0);
        return;
    }
    const std::size_t size = text.length + text.zeros;
    if (size > field.width)
        out += '%';  // too wide: printed whole after it
    else
        out.append(field.width - size, field.fill);
    out.append(text.first, text.length);
    out.append(text.zeros, '0');
}

bool PrintMask::number_in_place(const Field& field, double value, char* place) {
    NumberText text;
    if (!number_text(field, value, text)) return false;
    const std::size_t size = text.length + text.zeros;
    if (size > field.width) return false;
    char* p = std::fill_n(place, field.width - size, field.fill);
    p = std::copy_n(text.first, text.length, p);
    std::fill_n(p, text.zeros, '0');
    return true;
}

bool PrintMask::fill_in_place(std::string& out, std::span<const MaskValue> values) const {
    if (values.size() != value_fields_ || values.empty()) return false;
    const std::size_t at = out.size();
    out.append(mask_);
    char* const line = out.data() + at;
    const MaskValue* value = values.data();
    for (const Field& field : fields_) {
        if (field.kind == Field::Kind::kLiteral) continue;
        char* const place = line + field.from;
        const MaskValue& v = *value++;
        if (field.kind == Field::Kind::kNumber) {
            if (!number_in_place(field, v.is_text() ? basic_val(v.text()) : v.number(), place)) {
                out.resize(at);  // a number that does not fit moves the rest of the line
                return false;
            }
        } else {
            const std::string str = v.is_text() ? std::string() : basic_str(v.number());
            const std::string_view t = v.is_text() ? v.text() : std::string_view(str);
            const std::size_t taken = t.size() < field.width ? t.size() : field.width;
            std::memcpy(place, t.data(), taken);
            std::memset(place + taken, ' ', field.width - taken);
        }
    }
    return true;
}

void PrintMask::append(std::string& out, std::span<const MaskValue> values) const {
    if (fill_in_place(out, values)) return;
    std::size_t next = 0;
    for (;;) {
        bool filled_any = false;
        for (const Field& field : fields_) {
            if (field.kind == Field::Kind::kLiteral) {
                out.append(mask_, field.from, field.width);
                continue;
            }
            if (next == values.size()) return;
            const MaskValue& value = values[next++];
            filled_any = true;
            if (field.kind == Field::Kind::kNumber)
                append_number(out, field,
                              value.is_text() ? basic_val(value.text()) : value.number());
            else if (value.is_text())
                append_text(out, field.width, value.text());
            else
                append_text(out, field.width, basic_str(value.number()));
        }
        if (!filled_any || next == values.size()) return;
    }
}

std::string PrintMask::text(std::span<const MaskValue> values) const {
    std::string out;
    out.reserve(mask_.size());
    append(out, values);
    return out;
}

void append_using(std::string& out, std::string_view mask, std::span<const MaskValue> values) {
    compiled(mask).append(out, values);
}

std::string print_using(std::string_view mask, std::span<const MaskValue> values) {
    return compiled(mask).text(values);
}

std::string print_using(std::string_view mask, std::initializer_list<MaskValue> values) {
    return print_using(mask, std::span<const MaskValue>(values.begin(), values.size()));
}

}  // namespace common
