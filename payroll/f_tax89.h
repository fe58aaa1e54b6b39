// F_TAX89: 1989 federal income tax withholding by the percentage method, and the federal
// amount of one check (the employee's fixed amount and add-on, the entry's override).
#pragma once

#include <string_view>

#include "common/layout.h"
#include "payroll/pay_trace.h"

namespace payroll {

// The federal tax to withhold from one period's taxable gross, in dollars, not rounded.
// `exemption_status` "M" takes the married table, any other letter the single one; the
// frequency is one of D W B S M A (any other gives 0). With a trace, its table figures are set
// (table_found, married, the allowances, the wages, the threshold, the bracket, table_amount).
double federal_withholding(double taxable_gross, char exemption_status, double exemptions,
                           char frequency, FederalTrace* trace = nullptr);

// The withholding allowance of one exemption for one pay period of the frequency (0 when the
// frequency is unknown).
double federal_allowance(char frequency);

// The federal amount of one check before the form-1099 rule and rounding: the employee's
// fixed_federal_tax when it is not blank, else the table amount plus federal_tax_to_add; an
// entry override that is not blank replaces either (0.00 withholds nothing). A negative fixed
// amount or override stays negative. With a trace, the whole of how the amount was worked.
double federal_tax_of_check(double taxable_gross, const common::Record& employee, char frequency,
                            std::string_view federal_override, FederalTrace* trace = nullptr);

}  // namespace payroll
