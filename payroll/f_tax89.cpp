// The 1989 federal percentage-method tables: one table per pay frequency and status, each a
// threshold (nothing withheld up to it) and four brackets. A bracket withholds
// rate × wages + constant for wages over the previous limit up to and including its own limit;
// the constant folds the table's cumulative amount in, so the tables are continuous.
//
// Number form: the rates, the constants, the daily limits and the allowances are 32-bit floats
// widened to double (the cents of a check depend on it: 0.28 acts as 0.28000000119...), written
// here as float literals; the 405.50 limit of the single daily table is a double. The
// arithmetic is double.
#include "payroll/f_tax89.h"

#include <array>
#include <limits>

#include "common/emp_layout.h"
#include "common/money.h"

namespace payroll {

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct FederalBracket {
    double rate;
    double upper_limit;  // wages up to and including this limit; kNoLimit for the last bracket
    double constant;
};

struct FederalTable {
    char frequency;
    bool married;
    double threshold;  // nothing is withheld on wages up to and including it
    std::array<FederalBracket, 4> brackets;
};

// clang-format off
constexpr std::array<FederalTable, 12> kFederalTables = {{
    {'D', false, 4.20f, {{{0.15f, 75.60f, -0.63f}, {0.28f, 176.90f, -10.458f},
                          {0.33f, 405.50, -19.307f}, {0.28f, kNoLimit, 0.9700017f}}}},
    {'D', true, 12.30f, {{{0.15f, 131.30f, -1.845f}, {0.28f, 300.20f, -18.914f},
                          {0.33f, 738.90f, -33.92601f}, {0.28f, kNoLimit, 3.017996f}}}},
    {'W', false, 21.0f, {{{0.15f, 378.0f, -3.15f}, {0.28f, 885.0f, -52.29f},
                          {0.33f, 2028.0f, -96.54002f}, {0.28f, kNoLimit, 4.86001f}}}},
    {'W', true, 62.0f, {{{0.15f, 657.0f, -9.30f}, {0.28f, 1501.0f, -94.71f},
                         {0.33f, 3695.0f, -169.76f}, {0.28f, kNoLimit, 14.98996f}}}},
    {'B', false, 42.0f, {{{0.15f, 756.0f, -6.30f}, {0.28f, 1769.0f, -104.58f},
                          {0.33f, 4055.0f, -193.03003f}, {0.28f, kNoLimit, 9.71999f}}}},
    {'B', true, 123.0f, {{{0.15f, 1313.0f, -18.45f}, {0.28f, 3002.0f, -189.14f},
                          {0.33f, 7389.0f, -339.24006f}, {0.28f, kNoLimit, 30.209874f}}}},
    {'S', false, 46.0f, {{{0.15f, 819.0f, -6.90f}, {0.28f, 1917.0f, -113.37f},
                          {0.33f, 4393.0f, -209.22f}, {0.28f, kNoLimit, 10.429965f}}}},
    {'S', true, 133.0f, {{{0.15f, 1423.0f, -19.95f}, {0.28f, 3252.0f, -204.94f},
                          {0.33f, 8005.0f, -367.54005f}, {0.28f, kNoLimit, 32.7101f}}}},
    {'M', false, 92.0f, {{{0.15f, 1638.0f, -13.80f}, {0.28f, 3833.0f, -226.74f},
                          {0.33f, 8786.0f, -418.39005f}, {0.28f, kNoLimit, 20.90998f}}}},
    {'M', true, 267.0f, {{{0.15f, 2846.0f, -40.05f}, {0.28f, 6504.0f, -410.03f},
                          {0.33f, 16010.0f, -735.2301f}, {0.28f, kNoLimit, 65.2698f}}}},
    {'A', false, 1100.0f, {{{0.15f, 19650.0f, -165.0f}, {0.28f, 46000.0f, -2719.5f},
                            {0.33f, 105430.0f, -5019.501f}, {0.28f, kNoLimit, 252.00026f}}}},
    {'A', true, 3200.0f, {{{0.15f, 34150.0f, -480.0f}, {0.28f, 78050.0f, -4919.5f},
                           {0.33f, 192120.0f, -8822.001f}, {0.28f, kNoLimit, 784.0013f}}}},
}};
// clang-format on

// One allowance is 2,000 dollars a year divided by the periods of the frequency.
struct FederalAllowance {
    char frequency;
    double amount;
};

constexpr std::array<FederalAllowance, 6> kAllowances = {{
    {'D', 7.69f},
    {'W', 38.46f},
    {'B', 76.92f},
    {'S', 83.33f},
    {'M', 166.67f},
    {'A', 2000.0f},
}};

const FederalTable* find_table(char frequency, bool married) {
    for (const FederalTable& table : kFederalTables) {
        if (table.frequency == frequency && table.married == married) return &table;
    }
    return nullptr;
}

}  // namespace

double federal_allowance(char frequency) {
    for (const FederalAllowance& allowance : kAllowances) {
        if (allowance.frequency == frequency) return allowance.amount;
    }
    return 0;
}

double federal_withholding(double taxable_gross, char exemption_status, double exemptions,
                           char frequency, FederalTrace* trace) {
    const FederalTable* table = find_table(frequency, exemption_status == 'M');
    if (trace != nullptr) {
        trace->table_found = table != nullptr;
        trace->married = exemption_status == 'M';
        trace->taxable_gross = taxable_gross;
        trace->exemptions = exemptions;
        trace->bracket = 0;
        trace->table_amount = 0;
    }
    if (table == nullptr) return 0;
    const double allowance = federal_allowance(frequency);
    const double allowances = exemptions * allowance;
    double wages = taxable_gross - allowances;
    if (trace != nullptr) {
        trace->allowance = allowance;
        trace->allowances = allowances;
        trace->wages = wages;
        trace->threshold = table->threshold;
    }
    if (!(wages > table->threshold)) return 0;
    double over = table->threshold;
    for (std::size_t k = 0; k < table->brackets.size(); ++k) {
        const FederalBracket& bracket = table->brackets[k];
        if (wages <= bracket.upper_limit) {
            const double amount = bracket.rate * wages + bracket.constant;
            if (trace != nullptr) {
                trace->bracket = static_cast<int>(k) + 1;
                trace->bracket_over = over;
                trace->bracket_to = bracket.upper_limit;
                trace->rate = bracket.rate;
                trace->constant = bracket.constant;
                trace->table_amount = amount;
            }
            return amount;
        }
        over = bracket.upper_limit;
    }
    return 0;  // not reached: the last bracket has no limit
}

double federal_tax_of_check(double taxable_gross, const common::Record& employee, char frequency,
                            std::string_view federal_override, FederalTrace* trace) {
    namespace emp = common::emp;
    double federal_tax;
    if (!employee.is_blank(emp::fixed_federal_tax)) {
        federal_tax = employee.number(emp::fixed_federal_tax);
        if (trace != nullptr) {
            trace->source = TaxSource::kFixed;
            trace->fixed_used = true;
            trace->taxable_gross = taxable_gross;
            trace->fixed = federal_tax;
        }
    } else {
        char status = employee.text(emp::exemption_status)[0];
        const double added = employee.number(emp::federal_tax_to_add);
        federal_tax = federal_withholding(taxable_gross, status, employee.number(emp::exemptions),
                                          frequency, trace) +
                      added;
        if (trace != nullptr) {
            trace->source = TaxSource::kTable;
            trace->added = added;
        }
    }
    if (federal_override.find_first_not_of(' ') != std::string_view::npos) {
        federal_tax = common::basic_val(federal_override);
        if (trace != nullptr) {
            trace->source = TaxSource::kOverride;
            trace->override_amount = federal_tax;
        }
    }
    if (trace != nullptr) trace->amount = federal_tax;
    return federal_tax;
}

}  // namespace payroll
