// The payroll entry of one check: the 27 texts of the payroll entry form, in form order, each
// held at its field width (170 characters in all, as in the .PAY and .PRE records). A value of
// only spaces is blank: for an override it means "use the computed amount".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/money.h"

namespace taly {

enum EntryField : std::size_t {
    reg_hours_1,
    ot_hours_1,
    dt_hours_1,
    temp_rate_1,
    perm_rate_1,
    reg_hours_2,
    ot_hours_2,
    dt_hours_2,
    temp_rate_2,
    perm_rate_2,
    bonus_percent,  // 11
    bonus_base,
    tips,
    meals,
    alt_frequency,
    entry_wc_code,
    entry_check_number,
    vac_term_flag,
    gross_override,  // 19
    federal_override,
    fica_override,
    state_override,
    sdi_override,
    deduction_override_1,  // 24
    deduction_override_2,
    deduction_override_3,
    deduction_override_4,
    kEntryFieldCount
};

// Field widths in form order; they add up to kEntryLength.
inline constexpr std::array<std::size_t, kEntryFieldCount> kEntryWidths = {
    6, 6, 6, 7, 7, 6, 6, 6, 7, 7, 6, 8, 8, 8, 1, 4, 5, 1, 8, 8, 7, 8, 6, 7, 7, 7, 7};

inline constexpr std::size_t kEntryLength = [] {
    std::size_t sum = 0;
    for (std::size_t width : kEntryWidths) sum += width;
    return sum;
}();
static_assert(kEntryLength == 170);

class PayrollEntry {
public:
    // Every value blank.
    PayrollEntry() {
        for (std::size_t i = 0; i < kEntryFieldCount; ++i) values_[i].assign(kEntryWidths[i], ' ');
    }

    // The entry held in the 170 characters of a .PAY or .PRE record (from byte 5); a shorter
    // text is taken as blank-filled.
    static PayrollEntry from_bytes(std::string_view bytes) {
        PayrollEntry entry;
        std::size_t offset = 0;
        for (std::size_t i = 0; i < kEntryFieldCount; ++i) {
            if (offset < bytes.size()) entry.set(static_cast<EntryField>(i), bytes.substr(offset));
            offset += kEntryWidths[i];
        }
        return entry;
    }

    // The 170 characters, every value at its width.
    std::string bytes() const {
        std::string out;
        out.reserve(kEntryLength);
        for (const std::string& value : values_) out += value;
        return out;
    }

    // The value's text, exactly its width.
    std::string_view text(EntryField field) const { return values_[field]; }

    // Stores a value as the form leaves it: cut to the field's width, blank-filled on the right.
    void set(EntryField field, std::string_view value) {
        std::string& slot = values_[field];
        slot.assign(value.substr(0, kEntryWidths[field]));
        slot.resize(kEntryWidths[field], ' ');
    }

    bool is_blank(EntryField field) const {
        return values_[field].find_first_not_of(' ') == std::string::npos;
    }

    // The value read as a number (VAL; blank reads 0).
    double number(EntryField field) const { return common::basic_val(values_[field]); }

    // The first character of a one-letter value (a space when blank).
    char letter(EntryField field) const { return values_[field].empty() ? ' ' : values_[field][0]; }

private:
    std::array<std::string, kEntryFieldCount> values_;
};

}  // namespace taly
