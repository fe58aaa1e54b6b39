// California withholding: the 1989 tables by status, the standard deduction and exemption
// credit, and the state amount of a check (fixed amount, add-on, override).
#include "payroll/s_tax89.h"

#include <gtest/gtest.h>

#include <array>

#include "common/emp_layout.h"
#include "common/money.h"

namespace {

using common::whole_cents;
using payroll::state_withholding;

struct WithholdingCase {
    char frequency;
    char status;
    double exemptions;
    double taxable_gross;
    long long state_cents;
};

TEST(StateWithholding, TableAmounts) {
    const WithholdingCase cases[] = {
        {'W', 'S', 1, 400.00, 1103},   // income 18834, 6 % bracket
        {'W', 'M', 2, 1000.00, 3729},  // standard deduction 3932
        {'W', 'M', 1, 1000.00, 4132},  // one exemption: 1966
        {'B', 'S', 1, 2000.00, 12978},
        {'M', 'M', 3, 3000.00, 6322},
        {'S', 'H', 1, 1500.00, 4297},
        {'A', 'S', 0, 50000.00, 324035},  // 9.3 % bracket
        {'W', 'S', 1, 200.00, 151},       // income 8434
        {'W', 'S', 5, 200.00, 0},         // the credit exceeds the tax
        {'W', 'S', 1, 475.00, 1665},      // the weekly check of the pay tests
        {'W', 'S', 0, 0.00, 0},           // nothing on a gross of 0
        {'W', 'S', 0, 30.00, 0},          // income below 0: 1 % of it, then 0
        {'W', 'E', 0, 400.00, 0},         // no table for any other status
        {'Q', 'S', 0, 400.00, 0},         // not a frequency
        // Half cents decided by the 32-bit rate and constant, income in the 9.3 % bracket:
        // (0.093 x 34933.72 - 1226.816) / 52 is 38.88499994 with the singles, within the
        // rounding grid of the half, so 38.89 (a decimal rate gives 38.8849992: 38.88);
        {'W', 'S', 0, 709.61, 3889},
        // (0.093 x 25053.72 - 1226.816) / 52 is 21.2149995 with the singles: 21.21 (a decimal
        // constant gives 21.2150003: 21.22).
        {'W', 'S', 0, 519.61, 2121},
    };
    for (const WithholdingCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frequency << c.status << " " << c.exemptions << " " << c.taxable_gross);
        EXPECT_EQ(
            whole_cents(state_withholding(c.taxable_gross, c.status, c.exemptions, c.frequency)),
            c.state_cents);
    }
}

TEST(StateWithholding, PayPeriods) {
    const std::pair<char, int> periods[] = {{'D', 260}, {'W', 52}, {'B', 26}, {'S', 24},
                                            {'M', 12},  {'A', 1},  {' ', 0}};
    for (auto [frequency, count] : periods)
        EXPECT_EQ(payroll::pay_periods_per_year(frequency), count);
}

common::Record employee_with(std::string_view fixed_state, std::string_view to_add) {
    common::Record employee(common::emp::layout());
    employee.set_text(common::emp::exemption_status, "S");
    employee.set_text(common::emp::exemptions, " 1");
    employee.set_right(common::emp::fixed_state_tax, fixed_state);
    employee.set_right(common::emp::state_tax_to_add, to_add);
    return employee;
}

// Weekly, single, 1 exemption: the table gives 11.03 on 400.00 and nothing on 0.
TEST(StateTaxOfCheck, FixedAmountAddOnAndOverride) {
    struct Case {
        double taxable_gross;
        std::string_view fixed_state;
        std::string_view to_add;
        std::string_view entry_override;
        long long state_cents;
    };
    const Case cases[] = {
        {400.00, "", "", "", 1103},           {400.00, "", "5.00", "", 1603},
        {0.00, "", "5.00", "", 500},          // a taxable gross of 0: the add-on alone
        {400.00, "20.00", "5.00", "", 2000},  // fixed amount: no table, no add-on
        {400.00, "20.00", "", "    0.00", 0}, {400.00, "", "", "    7.50", 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taxable_gross << " [" << c.fixed_state << "]["
                                        << c.to_add << "][" << c.entry_override << "]");
        common::Record employee = employee_with(c.fixed_state, c.to_add);
        std::string entry_override(8, ' ');
        entry_override.replace(0, c.entry_override.size(), c.entry_override);
        EXPECT_EQ(whole_cents(
                      payroll::state_tax_of_check(c.taxable_gross, employee, 'W', entry_override)),
                  c.state_cents);
    }
}

}  // namespace
