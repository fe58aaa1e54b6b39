// QTRBOOKS: the year-to-date file (.YTD) and the employee master read into whole cents, with
// what the quarter and year reports are worked out from: the FICA taxable wages and tips under
// the 1989 wage base, the quarter columns checked against the year column, and every damaged
// record named.
//
// Amounts are whole cents (long long) from the moment they are read, so that every total is
// exactly the sum of its column.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "common/layout.h"
#include "common/names.h"
#include "platform/files.h"

namespace qtr {

// 1989: FICA is withheld on the first 48,000.00 of wages (limits89's annual maximum of 3604.80
// is the tax on these wages); the net FUTA rate is 6.2 % less the 5.4 % state credit.
inline constexpr long long kFicaWageBaseCents = 4800000;
inline constexpr double kFutaNetRate = 0.008;
// 1989: SDI is withheld on the first 21,900.00 of wages (limits89's annual maximum of 197.10
// is the contribution on these wages), kept here as the exact amount rather than worked back
// from that maximum.
inline constexpr long long kSdiWageBaseCents = 2190000;
// 1989: an employee's 401(k) elective deferrals are limited to 7,627.00 for the year.
inline constexpr long long kDeferralLimitCents = 762700;

// The amount groups of a year-to-date record: the nine money-text groups in file order, then
// the four deduction singles.
enum Group : int {
    kGross,
    kFederalTax,
    kStateTax,
    kSdi,
    kFica,
    kTips,
    kMeals,
    kFutaWages,
    kSuiWages,
    kDeduction1,
    kDeduction2,
    kDeduction3,
    kDeduction4,
    kGroupCount
};
inline constexpr int kYear = 4;  // column index after quarters 0..3

// What a warning line says of a group ("GROSS", "FEDERAL TAX", ...).
std::string_view group_name(Group group);

struct EmployeeBooks {
    std::int64_t record = 0;  // record number in .EMP and .YTD
    std::string number;       // 4 characters as stored
    std::string ssn;
    std::string name;  // "LAST, FIRST M"
    std::string street, city_line;
    bool form_1099 = false;
    bool withhold_fica = false;
    bool withhold_sdi = false;
    // withhold_fica "N": the payroll counts no FUTA wages for the employee (a blank flag
    // withholds no FICA but still counts them).
    bool futa_exempt = false;
    std::string termination_date;  // MM-DD-YYYY, empty when not terminated

    // cents[group][0..3] the quarters, [group][kYear] the year.
    std::array<std::array<long long, 5>, kGroupCount> cents{};
    std::array<int, 4> weeks{};

    // What is wrong with the record, one text per fault; empty when the record is sound. A
    // damaged record's figures are left out of every report and total.
    std::vector<std::string> damage;

    bool damaged() const { return !damage.empty(); }
    long long quarter(Group group, int q) const { return cents[group][q - 1]; }
    long long year(Group group) const { return cents[group][kYear]; }
    // Paid in quarter q (1..4): any amount or weeks there.
    bool paid_in(int q) const;
    // Any amount in the year column or in a quarter.
    bool paid_in_year() const;

    // Social security taxable wages and tips under the 48,000.00 base, in cents: for quarter
    // q (1..4) the part of the year's running total of gross − meals that quarter adds below
    // the base, for the year the year column's gross − meals capped. None for a form-1099
    // payee or an employee not withholding FICA. The wages (gross − meals − tips) take the
    // base first, the tips what is left of it.
    long long fica_wages(int q) const;
    long long fica_tips(int q) const;
    long long fica_wages_year() const;
    long long fica_tips_year() const;

    // The 401(k) deferrals of quarter q (1..4) or of the year: deductions 3 and 4 where the
    // company's deduction names mark them 401(k), the rule of the pay calculation.
    long long deferrals(const common::CommonBlock& block, int q) const;
    long long deferrals_year(const common::CommonBlock& block) const;
    // Wages subject to income tax: the gross less the deferrals, never below 0, as the
    // calculation's taxable gross. Meals and tips stay in: the payroll withholds on them.
    long long income_tax_wages(const common::CommonBlock& block, int q) const;
    long long income_tax_wages_year(const common::CommonBlock& block) const;

    // SDI taxable wages under the 21,900.00 base, in cents: for quarter q (1..4) the part of
    // the year's running total of gross that quarter adds below the base. None for a form-1099
    // payee or an employee not withholding SDI.
    long long sdi_wages(int q) const;

    // The year's payments the payroll counts no FUTA wages for: the meals (FUTA wages are
    // gross less meals), or the whole gross of an employee exempt from FUTA. None for a
    // form-1099 payee, who is no employee.
    long long futa_exempt_payments_year() const;
};

// A group whose quarters do not add up to its year column.
struct Mismatch {
    Group group;
    long long quarters = 0;  // the four quarters added
    long long year = 0;      // the year column
};
std::vector<Mismatch> mismatches(const EmployeeBooks& employee);

struct Books {
    std::vector<EmployeeBooks> employees;  // in record order, damaged ones included
};

// Reads one employee's books from the employee record and the year-to-date record bytes;
// `ytd_bytes` shorter than 458 (a file cut short) marks the record damaged.
EmployeeBooks read_employee_books(std::int64_t record, const common::Record& employee,
                                  std::string_view ytd_bytes);

// Reads every employee record 1..count of .EMP (count from counters record 1) with its .YTD
// record (or that of the working copy .BAK, `extension` "BAK"). A file shorter than the count
// of records names each missing or cut record.
platform::Result<Books> read_books(const platform::Disk& disk, const common::CommonBlock& block,
                                   std::string_view extension = common::ext::kYearToDate);

// Amount texts: cents as exact decimal dollars, "-1234.56".
std::string decimal_text(long long cents);

}  // namespace qtr
