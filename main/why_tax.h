// "Why is the tax this much?": after F7 has calculated a check on the payroll entry or pre-pay
// screen, F1 opens a screen of its own that shows how each tax of that check was worked, from
// the trace the calculation left beside its result (payroll/pay_trace.h): the wages subject to
// it, the allowances, the annual income, the bracket and its rate, the limit and what was left
// under it, the add-on, fixed or typed amount. Any key gives the screen back as it was.
//
//  row  1-3   title box
//  row  4     the employee, status and exemptions, the frequency and its periods a year
//  rows 5-24  columns 1-39: the income taxes (federal, state), one figure of the chain a row
//             column 40: a rule
//  rows 5-22  columns 41-80: FICA and SDI, then the FUTA and SUI wage bases
//  rows 23-24 columns 41-80: a form-1099 payee, or the annual limits the check reached
//  row  25    "Press any key to return to the form"
#pragma once

#include <string>

#include "common/kit.h"
#include "common/layout.h"
#include "payroll/calculate_pay.h"
#include "payroll/pay_trace.h"

namespace taly {

// A check as F7 left it on the screen: its result, how it was worked and the employee record
// it was worked from (the calculated copy: the effective frequency, the rates paid).
struct ShownCheck {
    bool calculated = false;
    payroll::PayResult pay;
    payroll::PayTrace trace;
    common::Record employee;
};

// Draws the panel of a check over the whole screen (nothing is saved or waited for).
void draw_why_tax(common::Kit& kit, const ShownCheck& check);

// F1 after F7: the panel until any key, then the screen exactly as it was (every cell, the
// cursor, the colour). Before a check has been calculated only a beep.
void show_why_tax(common::Kit& kit, const ShownCheck& check);

}  // namespace taly
