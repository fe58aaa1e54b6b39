// The trace of one check: how calculate_pay worked each tax, figure by figure, for the panel
// that answers "why is the tax this much?". The calculation fills it beside its result only when
// the caller passes one (a PayTrace*, nullptr by default), from the very values that paid the
// check: nothing is worked out a second time. Plain numbers only: filling one allocates nothing,
// and a call without one does no more than it did before.
//
// All amounts in dollars, not rounded (the check's own rounded figures are in its PayResult).
#pragma once

#include <array>

namespace payroll {

// Where a tax amount came from.
enum class TaxSource : char {
    kTable,     // the withholding table, plus the employee's amount to add
    kFixed,     // the employee's fixed amount: no table was looked at
    kOverride,  // the amount typed on the entry, over the fixed or the table amount
};

// federal_tax_of_check and federal_withholding (f_tax89).
struct FederalTrace {
    TaxSource source = TaxSource::kTable;
    bool fixed_used = false;   // the employee's fixed amount: the table was not looked at
    bool table_found = false;  // the frequency has a table; otherwise nothing is withheld
    bool married = false;      // the married table (status M); any other status the single one
    double taxable_gross = 0;  // the wages subject to it: the gross less the 401(k) deductions
    double exemptions = 0;
    double allowance = 0;        // one withholding allowance for one period of the frequency
    double allowances = 0;       // exemptions × allowance
    double wages = 0;            // taxable_gross − allowances: what the table is read with
    double threshold = 0;        // nothing is withheld on wages up to and including it
    int bracket = 0;             // 1..4; 0 when the wages do not pass the threshold
    double bracket_over = 0;     // the bracket holds the wages over this ...
    double bracket_to = 0;       // ... up to and including this (infinity for the last)
    double rate = 0;             // the bracket's rate (a fraction) ...
    double constant = 0;         // ... and constant: rate × wages + constant
    double table_amount = 0;     // what the table withholds
    double added = 0;            // the employee's federal_tax_to_add
    double fixed = 0;            // the employee's fixed_federal_tax (source kFixed)
    double override_amount = 0;  // the entry's override (source kOverride)
    double amount = 0;           // the check's amount before the form-1099 rule
};

// state_tax_of_check and state_withholding (s_tax89). The table works on the annual income:
// the period's taxable gross times the periods of a year, less the standard deduction.
struct StateTrace {
    TaxSource source = TaxSource::kTable;
    bool fixed_used = false;   // the employee's fixed amount: the table was not looked at
    bool worked = false;       // the table was worked: a known frequency and wages not 0
    bool table_found = false;  // ... and the status (S, M, H) has a table
    double taxable_gross = 0;  // the gross less the 401(k) deductions
    double exemptions = 0;
    int periods = 0;                // pay periods a year of the frequency
    double annual_wages = 0;        // periods × taxable_gross
    double standard_deduction = 0;  // a year
    double income = 0;              // annual_wages − standard_deduction
    int bracket = 0;                // 1..6 (0 when no table was found)
    double bracket_over = 0;        // the bracket holds incomes over this (bracket 1: any) ...
    double bracket_to = 0;          // ... up to and including this (infinity for the last)
    double rate = 0;
    double constant = 0;
    // Bracket 2 and up: rate × income + constant, for the year; bracket 1 is worked on the
    // period's share of the income at once and has no annual amount (0 here).
    double annual_amount = 0;
    double period_amount = 0;    // what the table withholds from one period
    double credit = 0;           // the exemption credit of one period: exemptions ÷ periods × 52
    double table_amount = 0;     // period_amount − credit, never below 0
    double added = 0;            // the employee's state_tax_to_add
    double fixed = 0;            // the employee's fixed_state_tax (source kFixed)
    double override_amount = 0;  // the entry's override (source kOverride)
    double amount = 0;           // the check's amount before the form-1099 rule
};

// One annual limit (limits89): FICA and SDI are held to a maximum withheld in the year, the
// FUTA and SUI wages to the 7,000-dollar wage base.
struct LimitTrace {
    bool subject = false;        // withheld (FICA, SDI: flag Y) or counted (FUTA, SUI wages)
    bool overridden = false;     // FICA, SDI: the amount typed on the entry
    double wages = 0;            // the wages subject to it: gross less meals (FICA, FUTA) or gross
    double rate = 0;             // FICA, SDI: the rate (a fraction)
    double wage_base = 0;        // the year's wages it stops at
    double limit = 0;            // the maximum the year may hold: tax (FICA, SDI) or wages
    double year_to_date = 0;     // what the year held before this check
    double left = 0;             // limit − year_to_date
    double before_limit = 0;     // the check's amount before the limit (after the 1099 rule)
    bool limit_reached = false;  // the year would pass the limit: the amount was lowered
    double amount = 0;           // after the limit: the check's tax (FICA, SDI) or wages
};

struct LimitsTrace {
    LimitTrace fica;
    LimitTrace sdi;
    LimitTrace futa;
    LimitTrace sui;
};

struct PayTrace {
    char frequency = ' ';  // the effective pay frequency
    int periods = 0;       // its pay periods a year
    double gross = 0;      // the gross the taxes were worked on
    bool gross_overridden = false;
    double tips = 0;
    double meals = 0;
    // Deductions 3 and 4 taken off the gross for the income taxes (0 when not a 401(k) plan).
    std::array<double, 2> pretax_401k{};
    double taxable_gross = 0;  // the gross less them, never below 0
    bool form_1099 = false;    // a form-1099 payee: nothing withheld, no wage bases
    FederalTrace federal;
    StateTrace state;
    LimitsTrace limits;
};

}  // namespace payroll
