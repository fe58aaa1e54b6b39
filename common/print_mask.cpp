// The print-mask formatter (see print_mask.h).
#include "common/print_mask.h"

#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/money.h"

namespace common {

namespace {

struct MaskField {
    enum class Kind { kLiteral, kNumber, kText };
    Kind kind = Kind::kLiteral;
    std::string literal;         // kLiteral
    std::size_t width = 0;       // kNumber, kText: characters of the field in the mask
    int decimals = 0;            // kNumber: "#" after the point
    bool has_point = false;      // kNumber
    bool asterisk_fill = false;  // kNumber: "**"
    bool dollar = false;         // kNumber: "**$"
};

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

std::vector<MaskField> parse(std::string_view mask) {
    std::vector<MaskField> fields;
    auto literal = [&](char c) {
        if (fields.empty() || fields.back().kind != MaskField::Kind::kLiteral)
            fields.push_back(MaskField{});
        fields.back().literal += c;
    };
    std::size_t i = 0;
    while (i < mask.size()) {
        if (mask[i] == '\\') {
            std::size_t width = text_field_width(mask, i);
            if (width == 0) {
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
            if (mask[i] == '*') {
                field.asterisk_fill = true;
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
            fields.push_back(field);
        } else {
            literal(mask[i++]);
        }
    }
    return fields;
}

// The fields of a mask, parsed once: the screens and reports print through a few dozen masks,
// thousands of times each. A mask seen for the first time is parsed and kept; the cache is
// emptied when it grows past what any program uses (a mask made from data, say).
const std::vector<MaskField>& compiled(std::string_view mask) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    static std::unordered_map<std::string, std::vector<MaskField>, Hash, std::equal_to<>> cache;
    constexpr std::size_t kMostMasks = 512;
    if (auto found = cache.find(mask); found != cache.end()) return found->second;
    if (cache.size() >= kMostMasks) cache.clear();
    return cache.emplace(std::string(mask), parse(mask)).first->second;
}

std::string format_number(const MaskField& field, double value) {
    // Rounding works on at most 9 decimals; further decimal positions print as zeros.
    const int exact = field.decimals < 9 ? field.decimals : 9;
    unsigned long long divisor = 1;
    for (int i = 0; i < exact; ++i) divisor *= 10;
    // Beyond what a long long of units holds exactly, print the value's STR$ form after "%".
    if (!(std::fabs(value) * static_cast<double>(divisor) < 9e15)) {
        std::string text = basic_str(value);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        return "%" + text;
    }
    long long units = whole_units(value, exact);
    bool negative = units < 0;
    auto magnitude = static_cast<unsigned long long>(negative ? -units : units);
    unsigned long long whole = magnitude / divisor;
    std::string fraction;
    if (field.has_point) {
        std::string digits = exact > 0 ? std::to_string(magnitude % divisor) : "";
        fraction = "." + std::string(static_cast<std::size_t>(exact) - digits.size(), '0') +
                   digits + std::string(static_cast<std::size_t>(field.decimals - exact), '0');
    }
    std::string prefix = std::string(negative ? "-" : "") + (field.dollar ? "$" : "");
    std::string text;
    if (whole > 0) {
        text = prefix + std::to_string(whole) + fraction;
    } else {
        // A zero before the point when there is room for it (and always without a point).
        text = prefix + "0" + fraction;
        if (field.has_point && text.size() > field.width) text = prefix + fraction;
    }
    if (text.size() > field.width) return "%" + text;
    char fill = field.asterisk_fill ? '*' : ' ';
    return std::string(field.width - text.size(), fill) + text;
}

std::string format_text(const MaskField& field, std::string_view text) {
    std::string out(text.substr(0, field.width));
    out.resize(field.width, ' ');
    return out;
}

}  // namespace

std::string print_using(std::string_view mask, std::span<const MaskValue> values) {
    const std::vector<MaskField>& fields = compiled(mask);
    std::string out;
    std::size_t next = 0;
    for (;;) {
        bool filled_any = false;
        for (const MaskField& field : fields) {
            if (field.kind == MaskField::Kind::kLiteral) {
                out += field.literal;
                continue;
            }
            if (next == values.size()) return out;
            const MaskValue& value = values[next++];
            filled_any = true;
            if (field.kind == MaskField::Kind::kNumber) {
                out += format_number(field,
                                     value.is_text() ? basic_val(value.text()) : value.number());
            } else {
                out +=
                    format_text(field, value.is_text() ? value.text() : basic_str(value.number()));
            }
        }
        if (!filled_any || next == values.size()) return out;
    }
}

std::string print_using(std::string_view mask, std::initializer_list<MaskValue> values) {
    return print_using(mask, std::span<const MaskValue>(values.begin(), values.size()));
}

}  // namespace common
