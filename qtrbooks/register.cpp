#include "qtrbooks/register.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "common/counters.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "payroll/posting.h"
#include "platform/clock.h"

namespace qtr {

namespace {

namespace chk = common::chk;
namespace companion = common::companion;

struct Civil {
    int year = 0, month = 0, day = 0;
};

bool digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

int number_of(std::string_view text) {
    int n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}

std::int64_t last_day_of_month(int year, int month) {
    return month == 12 ? platform::days_from_civil(year + 1, 1, 1) - 1
                       : platform::days_from_civil(year, month + 1, 1) - 1;
}

// MM-DD-YYYY or MM-DD-YY (19YY), a real day of a real month.
std::optional<Civil> civil_of(std::string_view date) {
    if ((date.size() != 8 && date.size() != 10) || date[2] != '-' || date[5] != '-')
        return std::nullopt;
    std::string_view mm = date.substr(0, 2), dd = date.substr(3, 2), yy = date.substr(6);
    if (!digits(mm) || !digits(dd) || !digits(yy)) return std::nullopt;
    Civil c{number_of(yy), number_of(mm), number_of(dd)};
    if (yy.size() == 2) c.year += 1900;
    if (c.month < 1 || c.month > 12 || c.day < 1) return std::nullopt;
    const std::int64_t first = platform::days_from_civil(c.year, c.month, 1);
    if (first + c.day - 1 > last_day_of_month(c.year, c.month)) return std::nullopt;
    return c;
}

// A file of the data path opened for reading; an empty RecordFile when the file is not there
// (never created by looking).
platform::Result<platform::RecordFile> open_present(const platform::Disk& disk,
                                                    const std::string& path, std::size_t length) {
    platform::Status present = disk.probe(path);
    if (present.error() == platform::dos_error::kFileNotFound) return platform::RecordFile();
    if (!present) return present;
    return disk.open_random(path, length);
}

platform::Result<std::string> record_of(const platform::RecordFile& file, std::int64_t n) {
    std::string bytes;
    if (!file.is_open()) return bytes;
    if (platform::Status read = file.read(n, bytes); !read) return read;
    return bytes;
}

bool all_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

long long cents_of(double amount) {
    return common::whole_cents(amount);
}

}  // namespace

std::optional<std::int64_t> day_of(std::string_view date) {
    std::optional<Civil> c = civil_of(date);
    if (!c) return std::nullopt;
    return platform::days_from_civil(c->year, c->month, c->day);
}

std::optional<PayPeriod> pay_period(std::string_view period_ending, char frequency) {
    std::optional<Civil> c = civil_of(period_ending);
    if (!c) return std::nullopt;
    const std::int64_t end = platform::days_from_civil(c->year, c->month, c->day);
    const std::int64_t month_first = platform::days_from_civil(c->year, c->month, 1);
    switch (frequency) {
        case 'W':
            return PayPeriod{end - 6, end};
        case 'B':
            return PayPeriod{end - 13, end};
        case 'S':
            return c->day <= 15 ? PayPeriod{month_first, month_first + 14}
                                : PayPeriod{month_first + 15, last_day_of_month(c->year, c->month)};
        case 'M':
            return PayPeriod{month_first, last_day_of_month(c->year, c->month)};
        case 'A':
            return PayPeriod{platform::days_from_civil(c->year, 1, 1),
                             platform::days_from_civil(c->year, 12, 31)};
        case 'D':
            return PayPeriod{end, end};
        default:
            return std::nullopt;
    }
}

int quarter_of_date(std::string_view date) {
    if (date.size() < 2 || !digits(date.substr(0, 2))) return 0;
    const int month = number_of(date.substr(0, 2));
    return month >= 1 && month <= 12 ? (month - 1) / 3 + 1 : 0;
}

int RegisterCheck::sign_in(int q) const {
    return (quarter == q ? 1 : 0) - (voided && void_quarter == q ? 1 : 0);
}

bool RegisterCheck::pays() const {
    return weeks != 0 || std::any_of(cents.begin(), cents.end(), [](long long v) { return v; });
}

std::string RegisterCheck::name() const {
    std::string number = common::rtrim(check_number);
    return number.find_first_not_of(' ') == std::string::npos
               ? "VOUCHER " + std::to_string(voucher)
               : number.substr(number.find_first_not_of(' '));
}

std::string RegisterCheck::voided_on() const {
    const std::string& date = companion.voided_on;
    if (date.empty()) return "?";
    return date.size() == 10 ? date.substr(0, 6) + date.substr(8) : date;
}

std::string RegisterCheck::adjustment_label() const {
    return "CHECK " + name() + " OF Q" + std::to_string(quarter) + " VOIDED " + voided_on();
}

RegisterCheck read_check(std::int64_t voucher, const common::Record& check,
                         const companion::Companion& c) {
    RegisterCheck r;
    r.voucher = voucher;
    r.check_number = std::string(check.text(chk::check_number));
    r.employee_number = std::string(check.text(chk::employee_number));
    r.check_date = std::string(check.text(chk::check_date));
    r.voided = chk::is_void(check);
    r.companion = c;
    const std::pair<Group, chk::Field> amounts[] = {{kGross, chk::gross},
                                                    {kFederalTax, chk::federal_tax},
                                                    {kStateTax, chk::state_tax},
                                                    {kSdi, chk::sdi},
                                                    {kFica, chk::fica},
                                                    {kTips, chk::tips},
                                                    {kMeals, chk::meals},
                                                    {kDeduction1, chk::deduction_1},
                                                    {kDeduction2, chk::deduction_2},
                                                    {kDeduction3, chk::deduction_3},
                                                    {kDeduction4, chk::deduction_4}};
    for (const auto& [group, field] : amounts) r.cents[group] = cents_of(check.single(field));
    if (c.known()) {
        r.cents[kFutaWages] = c.futa_cents;
        r.cents[kSuiWages] = c.sui_cents;
        r.weeks = c.weeks;
    }
    r.quarter = c.known() && c.quarter != 0 ? c.quarter : quarter_of_date(r.check_date);
    r.void_quarter = c.known() && c.void_quarter != 0 ? c.void_quarter : r.quarter;
    return r;
}

WaitingEntry read_entry(std::int64_t reference, const common::Record& pay) {
    namespace pay_fields = common::pay;
    WaitingEntry e;
    e.reference = reference;
    e.employee_number = std::string(pay.text(pay_fields::employee_number));
    const std::size_t amounts_start = pay.layout().offset(pay_fields::gross);
    const common::ytd::Amounts stored = payroll::stored_amounts(pay);
    // An automatic-check entry (amounts blank, no tips or meals) posted nothing, as
    // reverse_posting has it.
    e.posted = !(all_blank(std::string_view(pay.bytes()).substr(amounts_start)) &&
                 stored.tips == 0 && stored.meals == 0);
    e.cents[kGross] = cents_of(stored.gross);
    e.cents[kFederalTax] = cents_of(stored.federal_tax);
    e.cents[kStateTax] = cents_of(stored.state_tax);
    e.cents[kSdi] = cents_of(stored.sdi);
    e.cents[kFica] = cents_of(stored.fica);
    e.cents[kTips] = cents_of(stored.tips);
    e.cents[kMeals] = cents_of(stored.meals);
    for (int d = 0; d < 4; ++d)
        e.cents[static_cast<std::size_t>(kDeduction1 + d)] =
            cents_of(stored.deductions[static_cast<std::size_t>(d)]);
    const std::optional<payroll::PostingTrace> trace =
        payroll::decode_trace(pay.text(pay_fields::filler));
    if (trace && trace->quarter != 0) {
        e.traced = true;
        e.quarter = trace->quarter;
        e.cents[kFutaWages] = trace->futa_cents;
        e.cents[kSuiWages] = trace->sui_cents;
        e.weeks = trace->weeks;
    }
    return e;
}

platform::Result<Register> read_register(const platform::Disk& disk,
                                         const common::CommonBlock& block) {
    Register reg;
    auto vouchers = common::read_counters(disk, block, common::counters::kRegister);
    if (!vouchers) return vouchers.status();
    auto entries = common::read_counters(disk, block, common::counters::kPayroll);
    if (!entries) return entries.status();

    const common::RecordLayout& chk_layout = chk::layout();
    auto checks =
        open_present(disk, common::data_file(block, common::ext::kChecks), chk_layout.length());
    if (!checks) return checks.status();
    auto companions = open_present(disk, common::data_file(block, common::ext::kCompanion),
                                   companion::kRecordLength);
    if (!companions) return companions.status();

    const long long count = std::max(0LL, vouchers->count());
    const std::int64_t held = checks->is_open() ? checks->record_count() : 0;
    if (held < count)
        reg.damage.push_back("THE COUNTERS NAME " + std::to_string(count) +
                             " CHECKS, THE CHECK REGISTER HOLDS " + std::to_string(held) +
                             ": THE OTHERS ARE NOT READ");
    for (std::int64_t v = 1; v <= std::min<std::int64_t>(count, held); ++v) {
        auto bytes = record_of(*checks, v);
        if (!bytes) return bytes.status();
        auto companion_bytes = record_of(*companions, v);
        if (!companion_bytes) return companion_bytes.status();
        reg.checks.push_back(
            read_check(v, common::Record(chk_layout, *bytes), companion::decode(*companion_bytes)));
    }

    const common::RecordLayout& pay_layout = common::pay::layout();
    auto pay =
        open_present(disk, common::data_file(block, common::ext::kPayroll), pay_layout.length());
    if (!pay) return pay.status();
    const long long waiting = std::max(0LL, entries->count());
    const std::int64_t pay_held = pay->is_open() ? pay->record_count() : 0;
    if (pay_held < waiting)
        reg.entries_damage.push_back("THE COUNTERS NAME " + std::to_string(waiting) +
                                     " PAYROLL ENTRIES, THE PAYROLL FILE HOLDS " +
                                     std::to_string(pay_held) + ": THE OTHERS ARE NOT READ");
    for (std::int64_t r = 1; r <= std::min<std::int64_t>(waiting, pay_held); ++r) {
        auto bytes = record_of(*pay, r);
        if (!bytes) return bytes.status();
        reg.entries.push_back(read_entry(r, common::Record(pay_layout, *bytes)));
    }
    return reg;
}

std::optional<int> employees_paid_for(const Register& reg, const Books& books, std::int64_t day) {
    std::optional<std::int64_t> data_begins;
    std::set<std::string> paid;
    for (const RegisterCheck& c : reg.checks) {
        if (!c.companion.paid_check()) continue;
        std::optional<PayPeriod> period =
            pay_period(c.companion.period_ending, c.companion.frequency);
        if (!period) continue;
        data_begins = std::min(data_begins.value_or(period->first), period->first);
        if (!c.voided && period->includes(day)) paid.insert(c.employee_number);
    }
    if (!data_begins || *data_begins > day) return std::nullopt;
    int count = 0;
    for (const std::string& number : paid) {
        // The first record of the number, as every look-up by number takes it.
        auto it = std::find_if(books.employees.begin(), books.employees.end(),
                               [&](const EmployeeBooks& e) { return e.number == number; });
        if (it != books.employees.end() && !it->form_1099) ++count;
    }
    return count;
}

}  // namespace qtr
