// Federal withholding: the 1989 tables by frequency and status, and the federal amount of a
// check (fixed amount, add-on, override).
#include "payroll/f_tax89.h"

#include <gtest/gtest.h>

#include <array>

#include "common/emp_layout.h"
#include "common/money.h"

namespace {

using common::whole_cents;
using payroll::federal_withholding;

struct WithholdingCase {
    char frequency;
    char status;
    double exemptions;
    double taxable_gross;
    long long federal_cents;
};

TEST(FederalWithholding, TableAmounts) {
    const WithholdingCase cases[] = {
        {'W', 'S', 1, 400.00, 5108},    // wages 361.54, 15 % bracket
        {'W', 'M', 2, 1000.00, 16375},  // wages 923.08
        {'B', 'S', 1, 2000.00, 44159},
        {'M', 'M', 3, 3000.00, 33495},
        {'S', 'S', 0, 1500.00, 30663},
        {'A', 'S', 0, 50000.00, 1148050},  // 33 % bracket
        {'D', 'M', 0, 131.30, 1785},       // on the limit: the lower bracket, same amount
        {'W', 'S', 1, 475.00, 6994},       // the weekly check of the pay tests
        {'B', 'H', 0, 42.00, 0},           // head of household: single table, at threshold
        {'W', 'S', 20, 400.00, 0},         // wages negative
        {'W', 'X', 1, 400.00, 5108},       // any other letter: single table
        {'W', 'M', 0, 4000.00, 113499},    // over the last limit: 28 % + 14.98996
        {'Q', 'S', 0, 400.00, 0},          // not a frequency
        // Half cents decided by the 32-bit rates and constants: 0.15 x 21.10 - 3.15 is 0.015;
        // with the singles it is 0.01500003 (with a decimal rate 0.01499990, which gives .01).
        {'W', 'S', 0, 21.10, 2},
        // 0.33 x 1519.50 - 96.54002: 404.894996 with the singles (a decimal constant: 404.895).
        {'W', 'S', 0, 1519.50, 40489},
    };
    for (const WithholdingCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frequency << c.status << " " << c.exemptions << " " << c.taxable_gross);
        EXPECT_EQ(
            whole_cents(federal_withholding(c.taxable_gross, c.status, c.exemptions, c.frequency)),
            c.federal_cents);
    }
}

// The 32-bit allowances: 38.46 acts as 38.459999084..., so a wage one allowance above a
// threshold is just over it.
TEST(FederalWithholding, AllowancesAreSinglePrecision) {
    EXPECT_EQ(payroll::federal_allowance('W'), static_cast<double>(38.46f));
    EXPECT_NE(payroll::federal_allowance('W'), 38.46);
    EXPECT_EQ(payroll::federal_allowance('A'), 2000.0);
    EXPECT_EQ(payroll::federal_allowance('D'), static_cast<double>(7.69f));
    EXPECT_EQ(payroll::federal_allowance('Z'), 0.0);
}

// Where the gap decides a cent: single daily wages of 176.91 are taxed at 33 % with the constant
// -19.307 (39.0733), where the 28 % formula continued would give 39.0768. And the 32-bit limit
// 176.9 lies just under 176.90, so wages of exactly 176.90 already take the 33 % formula.
TEST(FederalWithholding, LimitGapOfTheSingleDailyTable) {
    EXPECT_EQ(whole_cents(federal_withholding(176.91, 'S', 0, 'D')), 3907);
    EXPECT_NEAR(federal_withholding(176.90, 'S', 0, 'D'), 39.0700, 0.00005);
    EXPECT_NEAR(federal_withholding(176.8999, 'S', 0, 'D'), 39.0740, 0.00005);
}

common::Record employee_with(std::string_view fixed_federal, std::string_view to_add) {
    common::Record employee(common::emp::layout());
    employee.set_text(common::emp::exemption_status, "S");
    employee.set_text(common::emp::exemptions, " 1");
    employee.set_right(common::emp::fixed_federal_tax, fixed_federal);
    employee.set_right(common::emp::federal_tax_to_add, to_add);
    return employee;
}

// Weekly, single, 1 exemption, taxable gross 400.00: the table gives 51.08.
TEST(FederalTaxOfCheck, FixedAmountAddOnAndOverride) {
    struct Case {
        std::string_view fixed_federal;
        std::string_view to_add;
        std::string_view entry_override;
        long long federal_cents;
    };
    const Case cases[] = {
        {"", "", "", 5108},               // the table alone
        {"25.00", "10.00", "", 2500},     // a fixed amount ignores table and add-on
        {"", "10.00", "", 6108},          // table plus add-on
        {"", "10.00", "    0.00", 0},     // an override of 0.00 withholds nothing
        {"25.00", "", "   12.34", 1234},  // the override wins over the fixed amount
        {"-5.00", "", "", -500},          // a negative fixed amount stays negative
        {"   0.00", "10.00", "", 0},      // a fixed 0.00 is not blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.fixed_federal << "][" << c.to_add << "]["
                                        << c.entry_override << "]");
        common::Record employee = employee_with(c.fixed_federal, c.to_add);
        std::string entry_override(8, ' ');
        entry_override.replace(0, c.entry_override.size(), c.entry_override);
        EXPECT_EQ(whole_cents(payroll::federal_tax_of_check(400.00, employee, 'W', entry_override)),
                  c.federal_cents);
    }
}

}  // namespace
