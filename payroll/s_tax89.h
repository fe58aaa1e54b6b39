// S_TAX89: 1989 California income tax withholding, and the state amount of one check (the
// employee's fixed amount and add-on, the entry's override).
#pragma once

#include <string_view>

#include "common/layout.h"
#include "payroll/pay_trace.h"

namespace payroll {

// Pay periods a year of a frequency: D 260, W 52, B 26, S 24, M 12, A 1; 0 for any other.
int pay_periods_per_year(char frequency);

// The state tax for one period's taxable gross, in dollars, not rounded, never below 0.
// Status "S" single, "M" married, "H" head of household; any other status, and an unknown
// frequency, withhold nothing. With a trace, its table figures are set (the periods, the annual
// income, the bracket, the period amount, the credit, table_amount).
double state_withholding(double taxable_gross, char exemption_status, double exemptions,
                         char frequency, StateTrace* trace = nullptr);

// The state amount of one check before the form-1099 rule and rounding: the employee's
// fixed_state_tax when it is not blank, else the table amount plus state_tax_to_add; an entry
// override that is not blank replaces either. With a trace, the whole of how it was worked.
double state_tax_of_check(double taxable_gross, const common::Record& employee, char frequency,
                          std::string_view state_override, StateTrace* trace = nullptr);

}  // namespace payroll
