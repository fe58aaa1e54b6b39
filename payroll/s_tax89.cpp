// The 1989 California withholding tables, on annual taxable income after the standard
// deduction. Bracket 1 withholds 1 % of the whole income and holds every income up to and
// including its limit (0 and below included); every later bracket holds the incomes over the
// previous limit up to and including its own and withholds rate × income + constant a year,
// the constant folding the cumulative amount in. The period amount is the annual amount
// divided by the periods; bracket 1 is worked as (income ÷ periods) × 0.01.
//
// Number form: the rates and the constants are 32-bit floats widened to double (0.093 acts as
// 0.0930000022...); the limits, deductions and the credit are whole dollars.
#include "payroll/s_tax89.h"

#include <array>
#include <limits>

#include "common/emp_layout.h"
#include "common/money.h"

namespace payroll {

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();
constexpr double kFirstBracketRate = 0.01f;
constexpr double kExemptionCredit = 52;  // dollars a year per exemption

struct StateBracket {
    double upper_limit;  // incomes up to and including it; kNoLimit for the last
    double rate;
    double constant;
};

struct StateTable {
    char status;
    // Bracket 1 (1 % of the whole income, no constant) is brackets[0].
    std::array<StateBracket, 6> brackets;
};

// clang-format off
constexpr std::array<StateTable, 3> kStateTables = {{
    {'S', {{{3818, kFirstBracketRate, 0}, {9048, 0.02f, -38.18f}, {14278, 0.04f, -219.14f},
            {19822, 0.06f, -504.70f}, {25052, 0.08f, -901.14f},
            {kNoLimit, 0.093f, -1226.816f}}}},
    {'M', {{{7636, kFirstBracketRate, 0}, {18096, 0.02f, -76.36f}, {28556, 0.04f, -438.28f},
            {39644, 0.06f, -1009.40f}, {50104, 0.08f, -1802.28f},
            {kNoLimit, 0.093f, -2453.632f}}}},
    {'H', {{{7636, kFirstBracketRate, 0}, {18096, 0.02f, -76.36f}, {23326, 0.04f, -438.28f},
            {28870, 0.06f, -904.80f}, {34100, 0.08f, -1482.20f},
            {kNoLimit, 0.093f, -1925.50f}}}},
}};
// clang-format on

struct PayPeriods {
    char frequency;
    int periods;
};

constexpr std::array<PayPeriods, 6> kPayPeriods = {{
    {'D', 260},
    {'W', 52},
    {'B', 26},
    {'S', 24},
    {'M', 12},
    {'A', 1},
}};

// Annual standard deduction: married takes the larger one only with more than one exemption.
double standard_deduction(char status, double exemptions) {
    switch (status) {
        case 'M':
            return exemptions > 1 ? 3932 : 1966;
        case 'H':
            return 3932;
        default:
            return 1966;
    }
}

const StateTable* find_table(char status) {
    for (const StateTable& table : kStateTables) {
        if (table.status == status) return &table;
    }
    return nullptr;
}

// The period amount of the table for an annual income; with a trace, the bracket it fell in.
double period_amount(const StateTable& table, double income, double periods, StateTrace* trace) {
    const StateBracket& first = table.brackets[0];
    if (income <= first.upper_limit) {
        const double amount = income / periods * first.rate;
        if (trace != nullptr) {
            trace->bracket = 1;
            trace->bracket_over = -kNoLimit;
            trace->bracket_to = first.upper_limit;
            trace->rate = first.rate;
            trace->constant = 0;
            trace->annual_amount = 0;
            trace->period_amount = amount;
        }
        return amount;
    }
    for (std::size_t i = 1; i < table.brackets.size(); ++i) {
        const StateBracket& bracket = table.brackets[i];
        if (income <= bracket.upper_limit) {
            const double annual = bracket.rate * income + bracket.constant;
            const double amount = annual / periods;
            if (trace != nullptr) {
                trace->bracket = static_cast<int>(i) + 1;
                trace->bracket_over = table.brackets[i - 1].upper_limit;
                trace->bracket_to = bracket.upper_limit;
                trace->rate = bracket.rate;
                trace->constant = bracket.constant;
                trace->annual_amount = annual;
                trace->period_amount = amount;
            }
            return amount;
        }
    }
    return 0;  // not reached: the last bracket has no limit
}

}  // namespace

int pay_periods_per_year(char frequency) {
    for (const PayPeriods& entry : kPayPeriods) {
        if (entry.frequency == frequency) return entry.periods;
    }
    return 0;
}

double state_withholding(double taxable_gross, char exemption_status, double exemptions,
                         char frequency, StateTrace* trace) {
    int periods = pay_periods_per_year(frequency);
    if (trace != nullptr) {
        trace->worked = periods != 0 && taxable_gross != 0;
        trace->table_found = false;
        trace->taxable_gross = taxable_gross;
        trace->exemptions = exemptions;
        trace->periods = periods;
        trace->bracket = 0;
        trace->period_amount = 0;
        trace->credit = 0;
        trace->table_amount = 0;
    }
    if (periods == 0 || taxable_gross == 0) return 0;
    double amount = 0;
    if (const StateTable* table = find_table(exemption_status)) {
        const double annual_wages = periods * taxable_gross;
        const double deduction = standard_deduction(exemption_status, exemptions);
        double income = annual_wages - deduction;
        if (trace != nullptr) {
            trace->table_found = true;
            trace->annual_wages = annual_wages;
            trace->standard_deduction = deduction;
            trace->income = income;
        }
        amount = period_amount(*table, income, periods, trace);
    }
    const double credit = exemptions / periods * kExemptionCredit;
    amount -= credit;
    if (amount < 0) amount = 0;
    if (trace != nullptr) {
        trace->credit = credit;
        trace->table_amount = amount;
    }
    return amount;
}

double state_tax_of_check(double taxable_gross, const common::Record& employee, char frequency,
                          std::string_view state_override, StateTrace* trace) {
    namespace emp = common::emp;
    double state_tax;
    if (!employee.is_blank(emp::fixed_state_tax)) {
        state_tax = employee.number(emp::fixed_state_tax);
        if (trace != nullptr) {
            trace->source = TaxSource::kFixed;
            trace->fixed_used = true;
            trace->taxable_gross = taxable_gross;
            trace->fixed = state_tax;
        }
    } else {
        char status = employee.text(emp::exemption_status)[0];
        const double added = employee.number(emp::state_tax_to_add);
        state_tax = state_withholding(taxable_gross, status, employee.number(emp::exemptions),
                                      frequency, trace) +
                    added;
        if (trace != nullptr) {
            trace->source = TaxSource::kTable;
            trace->added = added;
        }
    }
    if (state_override.find_first_not_of(' ') != std::string_view::npos) {
        state_tax = common::basic_val(state_override);
        if (trace != nullptr) {
            trace->source = TaxSource::kOverride;
            trace->override_amount = state_tax;
        }
    }
    if (trace != nullptr) trace->amount = state_tax;
    return state_tax;
}

}  // namespace payroll
