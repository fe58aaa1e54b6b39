// LIMITS89: the 1989 FICA and SDI rates and annual maximums, the 7,000-dollar FUTA and SUI wage
// bases, and the limits a check is held to given the employee's year-to-date totals.
#pragma once

#include "common/layout.h"
#include "payroll/pay_trace.h"

namespace payroll {

// 32-bit floats widened to double, as the cents of every check rely on (0.0751 acts as
// 0.07509999722...).
inline constexpr double kFicaRate = 0.0751f;           // of gross less meals
inline constexpr double kSdiRate = 0.009f;             // of gross
inline constexpr double kFicaAnnualLimit = 3604.80f;   // withheld: the FICA on 48,000 dollars
inline constexpr double kSdiAnnualLimit = 197.10f;     // withheld: the SDI on 21,900 dollars
inline constexpr double kUnemploymentWageBase = 7000;  // FUTA and SUI taxable wages a year
// The wages the FICA and SDI maximums are the tax on.
inline constexpr double kFicaWageBase = 48000;
inline constexpr double kSdiWageBase = 21900;

// The employee's working year-to-date totals before this check is posted (year columns).
struct YtdTotals {
    double fica = 0;
    double sdi = 0;
    double gross = 0;
    double futa_wages = 0;
    double sui_wages = 0;
};

// The year columns of a working year-to-date (.BAK) record; a blank record reads all zeros.
YtdTotals ytd_totals(const common::Record& ytd_record);

// What the limits see of one check: amounts in dollars before rounding; the flags are the
// employee's withhold_fica, withhold_sdi and form_1099 characters.
struct LimitInput {
    double gross = 0;
    double meals = 0;
    double fica = 0;
    double sdi = 0;
    char withhold_fica = ' ';
    char withhold_sdi = ' ';
    char form_1099 = ' ';
};

struct LimitedAmounts {
    double fica = 0;
    double sdi = 0;
    double futa_wages = 0;  // not rounded; posting rounds through the money text
    double sui_wages = 0;
};

// The FICA and SDI of a check before limits: an override that is not blank is used as it is;
// otherwise the rate when the flag is "Y", else 0. FICA is on gross less meals, SDI on gross.
double fica_of_check(double gross, double meals, char withhold_fica, bool has_override,
                     double override_amount);
double sdi_of_check(double gross, char withhold_sdi, bool has_override, double override_amount);

// Lowers fica and sdi to what is left of their annual maximums (never below 0) and works out
// the FUTA wages (only when withhold_fica is not "N") and SUI wages (only when withhold_sdi is
// "Y"), none for a form-1099 payee. A negative gross (a correcting check) takes wages back:
// from an employee at the wage base, only what brings the year's gross below it. With a trace,
// each limit's wages, year to date, maximum, what was left under it and whether it was reached.
LimitedAmounts apply_limits(const LimitInput& check, const YtdTotals& ytd,
                            LimitsTrace* trace = nullptr);

}  // namespace payroll
