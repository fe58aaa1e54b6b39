// calculate_pay: the amounts of one check from a payroll entry and the employee's working
// record, in twelve steps: frequency, earnings, gross, deductions, taxable gross, federal,
// state, FICA and SDI, form-1099 payees, annual limits, rounding and net. Pure: it reads no
// file and shows nothing; the caller shows the result, refuses a negative net and only then
// posts and stores.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "payroll/limits89.h"
#include "payroll/pay_trace.h"

namespace payroll {

// All amounts in dollars. gross, federal_tax, state_tax, fica, sdi and net_pay are rounded to
// cents; the earnings, bonus, union amount, deductions and FUTA/SUI wages are not.
struct PayResult {
    double gross = 0;
    double reg_earnings = 0;  // the gross when no regular earnings were computed
    double ot_earnings = 0;
    double dt_earnings = 0;
    double bonus_amount = 0;
    double union_amount = 0;
    double federal_tax = 0;
    double state_tax = 0;
    double fica = 0;
    double sdi = 0;
    std::array<double, 4> pay_deduction{};  // pay_deduction_1 .. pay_deduction_4
    double net_pay = 0;                     // may be negative: the callers refuse such a check
    double futa_wages = 0;
    double sui_wages = 0;
    double balance_left_3 = 0;
    double balance_left_4 = 0;
    bool record_changed = false;  // the working employee record must be written back
    // The effective pay frequency of this check (the alternate one, else the employee's, else
    // the company's): the tables used and the weeks it counts. A space when none was known.
    char pay_frequency = ' ';
};

// What the company gives every check.
struct CompanyPaySettings {
    char pay_frequency = 'W';                    // used when the employee's is blank
    std::array<std::string, 4> deduction_names;  // a name with "401" in 3 or 4 is pre-tax
    std::string period_to;                       // MM-DD-YYYY: the date of a permanent raise
};

// The settings of every check from the shared block, the one place they are made. The
// company's pay frequency is its first letter, a space when the block holds none (never a
// silent "W": a check whose frequency stays unknown is refused by the entry screens). A
// period_to that is not a full MM-DD-YYYY date (none since the program started, or the
// two-digit years of the period selection) is replaced by `today`, the system date: a raise
// or a termination typed on the entry screen takes effect the day it is entered.
CompanyPaySettings company_pay_settings(const common::CommonBlock& block, std::string_view today);

// Calculates one check. `payroll_entry` holds the 27 texts of the entry form (common::entry
// field order; a value of only spaces, or empty, is blank: for an override it means "use the
// computed amount"). `employee` is the in-memory working record and is changed in place: its
// frequency becomes the effective one; a permanent rate change sets the rate and the date of
// last raise (from period_to; left as it was when period_to is not an MM-DD-YYYY date); a
// temporary rate replaces the rate for this check; balances 3 and 4 count down (money text).
// Only the rates, the date and the balances are meant to be written back (by the caller).
// With a trace, every figure each tax was worked from is left in it (payroll/pay_trace.h); the
// result is the same with or without one.
PayResult calculate_pay(const common::entry::Texts& payroll_entry, common::Record& employee,
                        const YtdTotals& ytd, const CompanyPaySettings& company,
                        PayTrace* trace = nullptr);

// The month, day and year texts of an MM-DD-YYYY date text ("06-30-1989" gives "06", "30",
// "1989"); nothing when the text is not such a date (month 01-12, a day of that month).
struct PeriodDate {
    std::string month;
    std::string day;
    std::string year;
};
std::optional<PeriodDate> period_date(std::string_view period_to);

// A balance as money text for its 8-character employee field. money_text's leading space is
// dropped when only that keeps the cents (" 12345.67" is stored "12345.67"; both read back the
// same); a balance that does not fit even so is cut as every field is.
std::string balance_text(double balance, std::size_t width);

}  // namespace payroll
