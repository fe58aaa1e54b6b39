// The trace calculate_pay leaves beside a check: the figures each tax of the 1989 worked checks
// was worked from, by hand, and that they lead to the check's own amounts; where each amount
// came from (table, fixed, typed, a form-1099 payee). That a trace changes nothing in the result
// is proved on every case of calculate_pay_test.cpp, whose checks are all worked both ways.
#include "payroll/pay_trace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/money.h"
#include "payroll/calculate_pay.h"
#include "tests/unit/pay_examples.h"

namespace {

using common::whole_cents;
using namespace pay_examples;
using payroll::TaxSource;

double f32(float value) {
    return static_cast<double>(value);
}

// The figures of the chain, by hand, in cents (rates and constants as the 32-bit values).
struct Expected {
    const char* what;
    long long taxable_gross;
    // federal: the allowances, the wages read, the bracket, its edges, rate and constant
    long long allowances, federal_wages;
    int federal_bracket;
    long long federal_over, federal_to;
    float federal_rate, federal_constant;
    // state: the annual wages, the deduction, the income, the bracket, the year's and the
    // period's amounts and the credit
    long long annual_wages, standard_deduction, income;
    int state_bracket;
    float state_rate;
    long long annual_amount, period_amount, credit;
    // FICA: the amount at the rate, what was left under the maximum, whether it was reached
    long long fica_at_rate, fica_left;
    bool fica_reached;
    long long futa_left;
};

TEST(PayTrace, TheWorkedChecksFigureByFigure) {
    const Expected expected[] = {
        // 475 − 38.46 = 436.54 in the 28 % bracket (378 to 885): 0.28 × 436.54 − 52.29 = 69.94.
        // State: 475 × 52 = 24700 − 1966 = 22734 at 8 %: 0.08 × 22734 − 901.14 = 917.58 a year,
        // 17.65 a period, less the credit 1.00.
        {"weekly single", 47500, 3846,  43654, 2,    37800, 88500, 0.28f,  -52.29f, 2470000, 196600,
         2273400,         5,     0.08f, 91758, 1765, 100,   3567,  360480, false,   700000},
        // 1600 − 2 × 76.92 = 1446.16 in the married 28 % bracket (1313 to 3002): 0.28 × 1446.16
        // − 189.14 = 215.78. State: 1600 × 26 = 41600 − 3932 (married, 2 exemptions) = 37668
        // at 6 %: 0.06 × 37668 − 1009.40 = 1250.68 a year, 48.10 a period, less 2 ÷ 26 × 52.
        {"married biweekly",
         160000,
         15384,
         144616,
         2,
         131300,
         300200,
         0.28f,
         -189.14f,
         4160000,
         393200,
         3766800,
         4,
         0.06f,
         125068,
         4810,
         400,
         12016,
         360480,
         false,
         700000},
        // The weekly check again; 3604.80 − 3600.00 leaves 4.80 of FICA, 0 of FUTA wages.
        {"over the FICA limit",
         47500,
         3846,
         43654,
         2,
         37800,
         88500,
         0.28f,
         -52.29f,
         2470000,
         196600,
         2273400,
         5,
         0.08f,
         91758,
         1765,
         100,
         3567,
         480,
         true,
         0},
        // 1000 − 50 = 950; 950 − 38.46 = 911.54 at 33 % (885 to 2028): 204.27. State: 950 × 52
        // − 1966 = 47434 over 25052 at 9.3 %: 4411.362 − 1226.816 = 3184.55 a year, 61.24.
        {"401(k)", 95000, 3846,   91154,  3,    88500, 202800, 0.33f,  -96.54002f, 4940000, 196600,
         4743400,  6,     0.093f, 318455, 6124, 100,   7510,   360480, false,      700000},
    };
    const std::vector<Example> examples = worked_examples();
    ASSERT_EQ(examples.size(), std::size(expected));
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.what);
        const Traced t = traced(examples[i]);
        const payroll::FederalTrace& f = t.trace.federal;
        const payroll::StateTrace& s = t.trace.state;
        EXPECT_EQ(whole_cents(t.trace.taxable_gross), e.taxable_gross);
        EXPECT_EQ(f.source, TaxSource::kTable);
        EXPECT_EQ(whole_cents(f.allowances), e.allowances);
        EXPECT_EQ(whole_cents(f.wages), e.federal_wages);
        EXPECT_EQ(f.bracket, e.federal_bracket);
        EXPECT_EQ(whole_cents(f.bracket_over), e.federal_over);
        EXPECT_EQ(whole_cents(f.bracket_to), e.federal_to);
        EXPECT_EQ(f.rate, f32(e.federal_rate));
        EXPECT_EQ(f.constant, f32(e.federal_constant));
        EXPECT_EQ(s.source, TaxSource::kTable);
        EXPECT_EQ(s.periods, examples[i].employee.text(emp::employee_frequency) == "B" ? 26 : 52);
        EXPECT_EQ(whole_cents(s.annual_wages), e.annual_wages);
        EXPECT_EQ(whole_cents(s.standard_deduction), e.standard_deduction);
        EXPECT_EQ(whole_cents(s.income), e.income);
        EXPECT_EQ(s.bracket, e.state_bracket);
        EXPECT_EQ(s.rate, f32(e.state_rate));
        EXPECT_EQ(whole_cents(s.annual_amount), e.annual_amount);
        EXPECT_EQ(whole_cents(s.period_amount), e.period_amount);
        EXPECT_EQ(whole_cents(s.credit), e.credit);
        const payroll::LimitTrace& fica = t.trace.limits.fica;
        EXPECT_EQ(whole_cents(fica.before_limit), e.fica_at_rate);
        EXPECT_EQ(whole_cents(fica.left), e.fica_left);
        EXPECT_EQ(fica.limit_reached, e.fica_reached);
        EXPECT_EQ(whole_cents(t.trace.limits.futa.left), e.futa_left);
        EXPECT_EQ(t.trace.limits.futa.limit_reached, e.futa_left == 0);
        EXPECT_EQ(t.trace.limits.sui.limit_reached, e.futa_left == 0);

        // The chain ends in the check's own amounts: the trace is the calculation that paid it.
        EXPECT_EQ(whole_cents(t.trace.gross), whole_cents(t.pay.gross));
        EXPECT_EQ(whole_cents(f.amount), whole_cents(t.pay.federal_tax));
        EXPECT_EQ(whole_cents(s.amount), whole_cents(t.pay.state_tax));
        EXPECT_EQ(whole_cents(fica.amount), whole_cents(t.pay.fica));
        EXPECT_EQ(whole_cents(t.trace.limits.sdi.amount), whole_cents(t.pay.sdi));
        EXPECT_EQ(t.trace.limits.futa.amount, t.pay.futa_wages);
        EXPECT_EQ(t.trace.limits.sui.amount, t.pay.sui_wages);
    }
}

// FICA and SDI are on the full gross and FUTA on the gross less meals; the 401(k) lowers only
// the income taxes' wages. The limits' maximums and wage bases are the 1989 ones.
TEST(PayTrace, WagesAndLimitsOfEachTax) {
    const Example base = worked_examples()[3];  // the 401(k) check
    Example with_meals = base;
    with_meals.entry = make_entry({{entry::gross_override, "1000.00"}, {entry::meals, "40.00"}});
    const Traced t = traced(with_meals);
    EXPECT_EQ(t.trace.pretax_401k[0], 50.00);
    EXPECT_EQ(t.trace.pretax_401k[1], 0.00);
    EXPECT_EQ(t.trace.meals, 40.00);
    const payroll::LimitsTrace& l = t.trace.limits;
    EXPECT_EQ(l.fica.wages, 960.00);
    EXPECT_EQ(l.sdi.wages, 1000.00);
    EXPECT_EQ(l.futa.wages, 960.00);
    EXPECT_EQ(l.sui.wages, 1000.00);
    EXPECT_EQ(l.fica.wage_base, 48000.00);
    EXPECT_EQ(l.sdi.wage_base, 21900.00);
    EXPECT_EQ(whole_cents(l.fica.limit), 360480);
    EXPECT_EQ(whole_cents(l.sdi.limit), 19710);
    EXPECT_EQ(l.futa.limit, 7000.00);
    EXPECT_EQ(l.sui.limit, 7000.00);
    EXPECT_EQ(l.fica.rate, f32(0.0751f));
    EXPECT_EQ(l.sdi.rate, f32(0.009f));
    EXPECT_TRUE(l.fica.subject && l.sdi.subject && l.futa.subject && l.sui.subject);
}

// Where each amount came from: the employee's fixed amount (no table looked at), an amount
// typed on the entry (over the table, whose figures stay), the form-1099 rule after them, the
// add-ons, a status with no state table, the flags that exempt FICA, SDI and the wage bases.
TEST(PayTrace, WhereEachAmountCameFrom) {
    auto worked = [](EmployeeFields fields,
                     const entry::Texts& values = make_entry({{entry::reg_hours_1, "40"}})) {
        return traced(Example{"", employee(fields), values, {}, company()});
    };

    Traced fixed = worked({{emp::fixed_federal_tax, "25.00"}, {emp::fixed_state_tax, "3.00"}});
    EXPECT_EQ(fixed.trace.federal.source, TaxSource::kFixed);
    EXPECT_TRUE(fixed.trace.federal.fixed_used);
    EXPECT_FALSE(fixed.trace.federal.table_found);
    EXPECT_EQ(fixed.trace.federal.fixed, 25.00);
    EXPECT_EQ(fixed.trace.state.source, TaxSource::kFixed);
    EXPECT_FALSE(fixed.trace.state.worked);
    EXPECT_EQ(fixed.trace.state.fixed, 3.00);
    EXPECT_EQ(whole_cents(fixed.pay.federal_tax), 2500);

    Traced typed =
        worked({{emp::federal_tax_to_add, "10.00"}}, make_entry({{entry::reg_hours_1, "40"},
                                                                 {entry::federal_override, "1.00"},
                                                                 {entry::fica_override, "3.00"}}));
    EXPECT_EQ(typed.trace.federal.source, TaxSource::kOverride);
    EXPECT_EQ(typed.trace.federal.override_amount, 1.00);
    EXPECT_EQ(typed.trace.federal.added, 10.00);
    EXPECT_EQ(whole_cents(typed.trace.federal.table_amount), 5108);  // still worked: 400 single
    EXPECT_EQ(typed.trace.federal.amount, 1.00);
    EXPECT_TRUE(typed.trace.limits.fica.overridden);
    EXPECT_EQ(typed.trace.limits.fica.before_limit, 3.00);

    Traced payee = worked({{emp::form_1099, "1"}});
    EXPECT_TRUE(payee.trace.form_1099);
    EXPECT_EQ(whole_cents(payee.trace.federal.amount), 5108);  // before the rule
    EXPECT_EQ(payee.pay.federal_tax, 0.0);
    EXPECT_EQ(payee.trace.limits.fica.before_limit, 0.0);
    EXPECT_FALSE(payee.trace.limits.futa.subject);
    EXPECT_FALSE(payee.trace.limits.sui.subject);

    Traced unknown = worked({{emp::exemption_status, "X"}});
    EXPECT_TRUE(unknown.trace.state.worked);
    EXPECT_FALSE(unknown.trace.state.table_found);
    EXPECT_EQ(unknown.trace.state.table_amount, 0.0);  // the credit alone: never below 0
    EXPECT_FALSE(unknown.trace.federal.married);       // any other letter: the single table

    Traced exempt = worked({{emp::withhold_fica, "N"}, {emp::withhold_sdi, " "}});
    EXPECT_FALSE(exempt.trace.limits.fica.subject);
    EXPECT_FALSE(exempt.trace.limits.sdi.subject);
    EXPECT_FALSE(exempt.trace.limits.futa.subject);  // N: no FUTA wages either
    EXPECT_FALSE(exempt.trace.limits.sui.subject);

    // Wages under the weekly single threshold (59.00 − 38.46 = 20.54, under 21.00) withhold
    // nothing: no bracket.
    Traced low = worked({}, make_entry({{entry::gross_override, "59.00"}}));
    EXPECT_EQ(low.trace.federal.bracket, 0);
    EXPECT_EQ(low.trace.federal.threshold, 21.0);
    EXPECT_EQ(low.trace.federal.table_amount, 0.0);
}

// A second check worked with the same trace starts from nothing: no figure of the first stays.
TEST(PayTrace, EachCheckStartsAFreshTrace) {
    const std::vector<Example> examples = worked_examples();
    payroll::PayTrace trace;
    common::Record first = examples[3].employee;
    (void)payroll::calculate_pay(examples[3].entry, first, examples[3].ytd, examples[3].company,
                                 &trace);
    common::Record fixed = employee({{emp::fixed_federal_tax, "25.00"}});
    (void)payroll::calculate_pay(examples[0].entry, fixed, {}, company(), &trace);
    EXPECT_EQ(trace.federal.bracket, 0);
    EXPECT_EQ(trace.federal.wages, 0.0);
    EXPECT_EQ(trace.pretax_401k[0], 0.0);
}

}  // namespace
