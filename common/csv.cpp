// The CSV exports' fields and rows (see csv.h).
#include "common/csv.h"

namespace common {

namespace {

// An amount or a count as the exports write them: "-1234.56", "0.00", "12".
bool is_number(std::string_view field) {
    if (!field.empty() && field.front() == '-') field.remove_prefix(1);
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    const std::string_view cents = point == std::string_view::npos ? "" : field.substr(point + 1);
    auto digits = [](std::string_view d) {
        return d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return !whole.empty() && digits(whole) && digits(cents) &&
           (point == std::string_view::npos || !cents.empty());
}

// A spreadsheet takes a cell that begins with one of these as a formula.
bool opens_a_formula(std::string_view field) {
    return !field.empty() &&
           std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos &&
           !is_number(field);
}

}  // namespace

std::string csv_field(std::string_view field) {
    const bool formula = opens_a_formula(field);
    if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    // A text a spreadsheet would run (a name "=HYPERLINK(...)") is shown as text: a quote first.
    std::string out = formula ? "\"'" : "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csv_row(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + csv_field(fields[i]);
    return row + "\r\n";
}

std::string csv_amount(long long cents) {
    const bool negative = cents < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                                  : static_cast<unsigned long long>(cents);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, 1, '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

}  // namespace common
