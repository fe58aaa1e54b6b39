#include "qtrbooks/books.h"

#include <algorithm>
#include <cctype>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"

namespace qtr {

namespace {

using common::ytd::Money;

constexpr std::array<std::string_view, kGroupCount> kGroupNames = {
    "GROSS",      "FEDERAL TAX", "STATE TAX",   "SDI",         "FICA",        "TIPS",       "MEALS",
    "FUTA WAGES", "SUI WAGES",   "DEDUCTION 1", "DEDUCTION 2", "DEDUCTION 3", "DEDUCTION 4"};

constexpr std::array<std::string_view, 5> kColumnNames = {"Q1", "Q2", "Q3", "Q4", "YEAR"};

// A money-text field as the posting writes it: blanks, or an optional minus, digits and at
// most one point, with blanks around. Anything else is not a number.
bool is_money_text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return true;
    if (text[i] == '-') ++i;
    int digits = 0;
    bool point = false;
    for (; i < text.size() && text[i] != ' '; ++i) {
        if (text[i] == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++digits;
        } else {
            return false;
        }
    }
    while (i < text.size() && text[i] == ' ') ++i;
    return i == text.size() && digits > 0;
}

bool is_weeks_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || std::isdigit(static_cast<unsigned char>(c));
    });
}

std::string trimmed(std::string_view text) {
    std::string t = common::rtrim(text);
    std::size_t first = t.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : t.substr(first);
}

// The field's text as a warning line can show it: without its blanks, control bytes as "?".
std::string printable(std::string_view text) {
    std::string out;
    for (char c : trimmed(text)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 32 || u > 126) ? '?' : c;
    }
    return out;
}

// The cumulative amount the year's running total adds in [before, before + amount] below
// the base.
long long under_base(long long before, long long amount, long long base) {
    auto capped = [base](long long v) { return std::clamp(v, 0LL, base); };
    return capped(before + amount) - capped(before);
}

}  // namespace

std::string_view group_name(Group group) {
    return kGroupNames[static_cast<std::size_t>(group)];
}

bool EmployeeBooks::paid_in(int q) const {
    for (const auto& group : cents)
        if (group[q - 1] != 0) return true;
    return weeks[q - 1] != 0;
}

bool EmployeeBooks::paid_in_year() const {
    for (const auto& group : cents)
        for (long long v : group)
            if (v != 0) return true;
    return std::any_of(weeks.begin(), weeks.end(), [](int w) { return w != 0; });
}

long long EmployeeBooks::fica_wages(int q) const {
    if (form_1099 || !withhold_fica) return 0;
    long long before = 0;
    for (int k = 1; k < q; ++k) before += quarter(kGross, k) - quarter(kMeals, k);
    long long taxable =
        under_base(before, quarter(kGross, q) - quarter(kMeals, q), kFicaWageBaseCents);
    long long wages = quarter(kGross, q) - quarter(kMeals, q) - quarter(kTips, q);
    return std::clamp(wages, std::min(0LL, taxable), std::max(0LL, taxable));
}

long long EmployeeBooks::fica_tips(int q) const {
    if (form_1099 || !withhold_fica) return 0;
    long long before = 0;
    for (int k = 1; k < q; ++k) before += quarter(kGross, k) - quarter(kMeals, k);
    return under_base(before, quarter(kGross, q) - quarter(kMeals, q), kFicaWageBaseCents) -
           fica_wages(q);
}

long long EmployeeBooks::fica_wages_year() const {
    if (form_1099 || !withhold_fica) return 0;
    long long taxable = std::clamp(year(kGross) - year(kMeals), 0LL, kFicaWageBaseCents);
    return std::clamp(year(kGross) - year(kMeals) - year(kTips), 0LL, taxable);
}

long long EmployeeBooks::fica_tips_year() const {
    if (form_1099 || !withhold_fica) return 0;
    return std::clamp(year(kGross) - year(kMeals), 0LL, kFicaWageBaseCents) - fica_wages_year();
}

namespace {

long long deferrals_in(const EmployeeBooks& e, const common::CommonBlock& block,
                       std::size_t column) {
    long long cents = 0;
    for (int d = 3; d <= 4; ++d)
        if (common::is_401k_deduction(d, block.deduction_names[static_cast<std::size_t>(d - 1)]))
            cents += e.cents[static_cast<std::size_t>(kDeduction1 + d - 1)][column];
    return cents;
}

}  // namespace

long long EmployeeBooks::deferrals(const common::CommonBlock& block, int q) const {
    return deferrals_in(*this, block, static_cast<std::size_t>(q - 1));
}

long long EmployeeBooks::deferrals_year(const common::CommonBlock& block) const {
    return deferrals_in(*this, block, kYear);
}

long long EmployeeBooks::income_tax_wages(const common::CommonBlock& block, int q) const {
    return std::max(0LL, quarter(kGross, q) - deferrals(block, q));
}

long long EmployeeBooks::income_tax_wages_year(const common::CommonBlock& block) const {
    return std::max(0LL, year(kGross) - deferrals_year(block));
}

long long EmployeeBooks::sdi_wages(int q) const {
    if (form_1099 || !withhold_sdi) return 0;
    long long before = 0;
    for (int k = 1; k < q; ++k) before += quarter(kGross, k);
    return under_base(before, quarter(kGross, q), kSdiWageBaseCents);
}

long long EmployeeBooks::futa_exempt_payments_year() const {
    if (form_1099) return 0;
    return futa_exempt ? year(kGross) : year(kMeals);
}

std::vector<Mismatch> mismatches(const EmployeeBooks& employee) {
    std::vector<Mismatch> found;
    for (int g = 0; g < kGroupCount; ++g) {
        const auto& c = employee.cents[static_cast<std::size_t>(g)];
        long long quarters = c[0] + c[1] + c[2] + c[3];
        if (quarters != c[kYear]) found.push_back({static_cast<Group>(g), quarters, c[kYear]});
    }
    return found;
}

EmployeeBooks read_employee_books(std::int64_t record, const common::Record& employee,
                                  std::string_view ytd_bytes) {
    namespace emp = common::emp;
    EmployeeBooks books;
    books.record = record;
    books.number = std::string(employee.text(emp::employee_number));
    books.ssn = trimmed(employee.text(emp::ssn));
    books.name = trimmed(employee.text(emp::last_name));
    std::string first = trimmed(employee.text(emp::first_name));
    std::string middle = trimmed(employee.text(emp::middle_initial));
    if (!first.empty() || !middle.empty()) books.name += ",";
    if (!first.empty()) books.name += " " + first;
    if (!middle.empty()) books.name += " " + middle;
    books.street = trimmed(employee.text(emp::street));
    books.city_line = trimmed(employee.text(emp::city));
    std::string state = trimmed(employee.text(emp::state));
    std::string zip = trimmed(employee.text(emp::zip_code));
    if (!state.empty()) books.city_line += (books.city_line.empty() ? "" : ", ") + state;
    if (!zip.empty()) books.city_line += " " + zip;
    books.form_1099 = employee.text(emp::form_1099) == "1";
    books.withhold_fica = employee.text(emp::withhold_fica) == "Y";
    books.withhold_sdi = employee.text(emp::withhold_sdi) == "Y";
    books.futa_exempt = employee.text(emp::withhold_fica) == "N";
    if (!employee.is_blank(emp::termination_month) || !employee.is_blank(emp::termination_year))
        books.termination_date = std::string(employee.text(emp::termination_month)) + "-" +
                                 std::string(employee.text(emp::termination_day)) + "-" +
                                 std::string(employee.text(emp::termination_year));

    const common::RecordLayout& layout = common::ytd::layout();
    if (ytd_bytes.size() < layout.length()) {
        books.damage.push_back(ytd_bytes.empty() ? "YEAR-TO-DATE RECORD MISSING (FILE TOO SHORT)"
                                                 : "YEAR-TO-DATE RECORD CUT SHORT AT " +
                                                       std::to_string(ytd_bytes.size()) + " OF " +
                                                       std::to_string(layout.length()) + " BYTES");
        return books;
    }
    common::Record ytd(layout, ytd_bytes);
    for (int g = 0; g < common::ytd::kMoneyGroups; ++g) {
        for (int column = 1; column <= common::ytd::kYear; ++column) {
            std::size_t field = common::ytd::money_field(static_cast<Money>(g), column);
            std::string_view text = ytd.text(field);
            if (!is_money_text(text)) {
                books.damage.push_back(
                    std::string(kGroupNames[static_cast<std::size_t>(g)]) + " " +
                    std::string(kColumnNames[static_cast<std::size_t>(column - 1)]) + " \"" +
                    printable(text) + "\" IS NOT A NUMBER");
                continue;
            }
            books.cents[static_cast<std::size_t>(g)][static_cast<std::size_t>(column - 1)] =
                common::whole_cents(common::basic_val(text));
        }
    }
    for (int d = 1; d <= 4; ++d)
        for (int column = 1; column <= common::ytd::kYear; ++column)
            books.cents[static_cast<std::size_t>(kDeduction1 + d - 1)]
                       [static_cast<std::size_t>(column - 1)] =
                common::whole_cents(common::ytd::deduction(ytd, d, column));
    for (int q = 1; q <= 4; ++q) {
        std::string_view text = ytd.text(common::ytd::weeks_field(q));
        if (!is_weeks_text(text)) {
            books.damage.push_back("WEEKS " +
                                   std::string(kColumnNames[static_cast<std::size_t>(q - 1)]) +
                                   " \"" + printable(text) + "\" IS NOT A NUMBER");
            continue;
        }
        books.weeks[static_cast<std::size_t>(q - 1)] =
            static_cast<int>(common::whole_number(common::basic_val(text)));
    }
    return books;
}

platform::Result<Books> read_books(const platform::Disk& disk, const common::CommonBlock& block,
                                   std::string_view extension) {
    auto counts = common::read_counters(disk, block, common::counters::kEmployees);
    if (!counts) return counts.status();
    const long long count = std::max(0LL, counts->count());

    const std::size_t length = common::ytd::layout().length();
    auto ytd_file = disk.open_random(common::data_file(block, extension), length);
    if (!ytd_file) return ytd_file.status();
    const std::int64_t ytd_length = ytd_file->length_bytes();

    Books books;
    std::int64_t n = 0;
    platform::Status failure = platform::Status::ok();
    auto scanned = common::scan_employees(disk, block, count, [&](const common::Record& employee) {
        ++n;
        std::string bytes;
        const std::int64_t start = (n - 1) * static_cast<std::int64_t>(length);
        if (start < ytd_length) {
            platform::Status read = ytd_file->read(n, bytes);
            if (!read) {
                failure = read;
                return true;
            }
            const std::int64_t held =
                std::min<std::int64_t>(ytd_length - start, static_cast<std::int64_t>(length));
            bytes.resize(static_cast<std::size_t>(held));
        }
        books.employees.push_back(read_employee_books(n, employee, bytes));
        return false;
    });
    if (!scanned) return scanned.status();
    if (!failure) return failure;
    return books;
}

std::string decimal_text(long long cents) {
    const bool negative = cents < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                            : static_cast<unsigned long long>(cents);
    std::string text = std::to_string(magnitude / 100) + "." +
                       common::zero_pad(static_cast<long long>(magnitude % 100), 2);
    return negative ? "-" + text : text;
}

}  // namespace qtr
