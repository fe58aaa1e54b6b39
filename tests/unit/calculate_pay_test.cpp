// calculate_pay over whole checks: earnings of both rate slots, salaried overtime, the union
// rate, bonus, tips and meals, overrides, deductions with declining balances, 401(k) names,
// form-1099 payees, the annual limits, rounding and net; and what it leaves in the working
// record.
#include "payroll/calculate_pay.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>

#include "common/emp_layout.h"
#include "common/money.h"

namespace {

namespace emp = common::emp;
namespace entry = common::entry;
using common::whole_cents;
using payroll::PayResult;

using EmployeeFields = std::initializer_list<std::pair<emp::Field, std::string_view>>;
using EntryValues = std::initializer_list<std::pair<entry::Field, std::string_view>>;

// A weekly hourly employee at 10.00, single with 1 exemption, FICA and SDI withheld; amounts as
// the employee form leaves them (right-aligned), then the given fields.
common::Record employee(EmployeeFields fields = {}) {
    common::Record record(emp::layout());
    record.set_text(emp::employee_number, "0012");
    record.set_text(emp::exemption_status, "S");
    record.set_right(emp::exemptions, "1");
    record.set_right(emp::pay_rate_1, "10.00");
    record.set_text(emp::pay_type_1, "H");
    record.set_text(emp::pay_type_2, "H");
    record.set_text(emp::employee_frequency, "W");
    record.set_text(emp::withhold_fica, "Y");
    record.set_text(emp::withhold_sdi, "Y");
    for (auto [field, value] : fields) record.set_right(field, value);
    return record;
}

// A new entry (every value blank at its width, 100.00 in the commission percent, as the form
// starts), then the given values right-aligned in their fields as the form editor leaves them.
entry::Texts make_entry(EntryValues values = {}) {
    entry::Texts texts;
    for (std::size_t i = 0; i < entry::kFieldCount; ++i)
        texts[i].assign(entry::layout().width(i), ' ');
    texts[entry::bonus_percent] = "100.00";
    for (auto [field, value] : values) {
        std::string& text = texts[field];
        text.assign(text.size(), ' ');
        std::size_t length = std::min(value.size(), text.size());
        text.replace(text.size() - length, length, value.substr(0, length));
    }
    return texts;
}

payroll::CompanyPaySettings company(std::string_view name_3 = "   DEDUCTION #3",
                                    std::string_view name_4 = "   DEDUCTION #4") {
    payroll::CompanyPaySettings settings;
    settings.pay_frequency = 'W';
    settings.deduction_names = {"   DEDUCTION #1", "   DEDUCTION #2", std::string(name_3),
                                std::string(name_4)};
    settings.period_to = "06-30-1989";
    return settings;
}

struct Cents {
    long long gross, federal, state, fica, sdi, net;
    bool operator==(const Cents&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cents& c) {
    return out << "gross " << c.gross << " federal " << c.federal << " state " << c.state
               << " fica " << c.fica << " sdi " << c.sdi << " net " << c.net;
}

Cents cents_of(const PayResult& r) {
    return {whole_cents(r.gross), whole_cents(r.federal_tax), whole_cents(r.state_tax),
            whole_cents(r.fica),  whole_cents(r.sdi),         whole_cents(r.net_pay)};
}

// Every field, the doubles bit for bit.
bool same_result(const PayResult& a, const PayResult& b) {
    auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    const double da[] = {a.gross,
                         a.reg_earnings,
                         a.ot_earnings,
                         a.dt_earnings,
                         a.bonus_amount,
                         a.union_amount,
                         a.federal_tax,
                         a.state_tax,
                         a.fica,
                         a.sdi,
                         a.pay_deduction[0],
                         a.pay_deduction[1],
                         a.pay_deduction[2],
                         a.pay_deduction[3],
                         a.net_pay,
                         a.futa_wages,
                         a.sui_wages,
                         a.balance_left_3,
                         a.balance_left_4};
    const double db[] = {b.gross,
                         b.reg_earnings,
                         b.ot_earnings,
                         b.dt_earnings,
                         b.bonus_amount,
                         b.union_amount,
                         b.federal_tax,
                         b.state_tax,
                         b.fica,
                         b.sdi,
                         b.pay_deduction[0],
                         b.pay_deduction[1],
                         b.pay_deduction[2],
                         b.pay_deduction[3],
                         b.net_pay,
                         b.futa_wages,
                         b.sui_wages,
                         b.balance_left_3,
                         b.balance_left_4};
    for (std::size_t i = 0; i < std::size(da); ++i)
        if (bits(da[i]) != bits(db[i])) return false;
    return a.record_changed == b.record_changed && a.pay_frequency == b.pay_frequency;
}

// Every check of these tests is worked twice, with a trace and without: the result and the
// record left must be the same to the bit (a trace only watches).
PayResult pay(const entry::Texts& e, common::Record& record, payroll::YtdTotals ytd = {},
              const payroll::CompanyPaySettings& settings = company()) {
    common::Record traced_record = record;
    payroll::PayTrace trace;
    const PayResult traced = payroll::calculate_pay(e, traced_record, ytd, settings, &trace);
    const PayResult result = payroll::calculate_pay(e, record, ytd, settings);
    EXPECT_TRUE(same_result(result, traced));
    EXPECT_EQ(record.bytes(), traced_record.bytes());
    return result;
}

// The weekly check worked through by hand: rate 10.00, 40 regular and 5 overtime hours,
// single, 1 exemption, standing deduction 1 of 10.00. The 32-bit SDI rate makes 4.27.
TEST(CalculatePay, WholeWeeklyCheck) {
    common::Record record = employee({{emp::deduction_1, "10.00"}});
    PayResult r = pay(make_entry({{entry::reg_hours_1, "40"}, {entry::ot_hours_1, "5"}}), record);
    EXPECT_EQ(cents_of(r), (Cents{47500, 6994, 1665, 3567, 427, 33847}));
    EXPECT_EQ(whole_cents(r.reg_earnings), 40000);
    EXPECT_EQ(whole_cents(r.ot_earnings), 7500);
    EXPECT_EQ(r.pay_deduction[0], 10.00);
    EXPECT_EQ(whole_cents(r.futa_wages), 47500);
    EXPECT_EQ(whole_cents(r.sui_wages), 47500);
    EXPECT_FALSE(r.record_changed);
}

struct EarningsCase {
    const char* what;
    EmployeeFields employee_fields;
    EntryValues entry_values;
    long long reg_cents, ot_cents, dt_cents, bonus_cents, union_cents, gross_cents;
};

TEST(CalculatePay, EarningsAndGross) {
    const EarningsCase cases[] = {
        {"hourly, three kinds of hours",
         {},
         {{entry::reg_hours_1, "40"}, {entry::ot_hours_1, "5"}, {entry::dt_hours_1, "2"}},
         40000,
         7500,
         4000,
         0,
         0,
         51500},
        {"hourly overtime is rounded first: 7.333 x 1.5 = 10.9995",
         {{emp::pay_rate_1, "7.333"}},
         {{entry::ot_hours_1, "1"}},
         1100,
         1100,
         0,
         0,
         0,
         1100},
        {"both slots add up",
         {{emp::pay_rate_2, "12.00"}},
         {{entry::reg_hours_1, "10"}, {entry::reg_hours_2, "5"}, {entry::ot_hours_2, "1"}},
         16000,
         1800,
         0,
         0,
         0,
         17800},
        {"weekly salary with overtime",
         {{emp::pay_rate_1, "800.00"}, {emp::pay_type_1, "S"}},
         {{entry::reg_hours_1, "3"}, {entry::ot_hours_1, "5"}},
         80000,
         15000,
         0,
         0,
         0,
         95000},
        {"weekly salary with double time",
         {{emp::pay_rate_1, "800.00"}, {emp::pay_type_1, "S"}},
         {{entry::dt_hours_1, "2"}},
         80000,
         0,
         8000,
         0,
         0,
         88000},
        // The double-time factors, not the overtime ones: 2 / 80 of the biweekly salary an
        // hour (1.5 / 80 would give 60.00), and 1733.20 x 0.023078697 twice a month (the
        // 32-bit factor leaves 39.9999973; the overtime factor would give 30.00).
        {"biweekly salary with double time",
         {{emp::pay_rate_1, "1600.00"}, {emp::pay_type_1, "S"}, {emp::employee_frequency, "B"}},
         {{entry::dt_hours_1, "2"}},
         160000,
         0,
         8000,
         0,
         0,
         168000},
        {"twice-a-month salary with double time",
         {{emp::pay_rate_1, "1733.20"}, {emp::pay_type_1, "S"}, {emp::employee_frequency, "S"}},
         {{entry::dt_hours_1, "1"}},
         173320,
         0,
         4000,
         0,
         0,
         177320},
        {"salary paid daily earns no overtime",
         {{emp::pay_rate_1, "100.00"}, {emp::pay_type_1, "S"}, {emp::employee_frequency, "D"}},
         {{entry::ot_hours_1, "3"}, {entry::dt_hours_1, "3"}},
         10000,
         0,
         0,
         0,
         0,
         10000},
        {"salary, alternate frequency B: overtime over 80 hours",
         {{emp::pay_rate_1, "800.00"}, {emp::pay_type_1, "S"}},
         {{entry::alt_frequency, "B"}, {entry::ot_hours_1, "4"}},
         80000,
         6000,
         0,
         0,
         0,
         86000},
        {"salary, annual: overtime over 2080 hours",
         {{emp::pay_rate_1, "2080.00"}, {emp::pay_type_1, "S"}, {emp::employee_frequency, "A"}},
         {{entry::ot_hours_1, "1"}, {entry::dt_hours_1, "1"}},
         208000,
         150,
         200,
         0,
         0,
         208350},
        {"a slot of another type earns nothing",
         {{emp::pay_type_1, "X"}},
         {{entry::reg_hours_1, "40"}},
         0,
         0,
         0,
         0,
         0,
         0},
        // Slot 2 is not worked at all, so its hours and its rate change are ignored too.
        {"union rate in slot 2: every slot-1 hour once more at the stored union rate",
         {{emp::pay_rate_2, "1.25"}, {emp::pay_type_2, "U"}},
         {{entry::reg_hours_1, "40"},
          {entry::ot_hours_1, "4"},
          {entry::reg_hours_2, "10"},
          {entry::temp_rate_2, "2.00"}},
         40000,
         6000,
         0,
         0,
         5500,
         51500},
        {"bonus at the default 100 %",
         {},
         {{entry::bonus_base, "250.00"}},
         25000,
         0,
         0,
         25000,
         0,
         25000},
        {"commission 5 % of 4000.00",
         {},
         {{entry::bonus_percent, "5.00"}, {entry::bonus_base, "4000.00"}},
         20000,
         0,
         0,
         20000,
         0,
         20000},
        {"tips and meals are part of the gross",
         {},
         {{entry::reg_hours_1, "40"}, {entry::tips, "80.00"}, {entry::meals, "12.50"}},
         40000,
         0,
         0,
         0,
         0,
         49250},
        {"gross override keeps the computed earnings",
         {},
         {{entry::reg_hours_1, "40"}, {entry::gross_override, "1000.00"}},
         40000,
         0,
         0,
         0,
         0,
         100000},
        {"gross override with no hours: regular earnings are the gross",
         {},
         {{entry::gross_override, "1000.00"}},
         100000,
         0,
         0,
         0,
         0,
         100000},
    };
    for (const EarningsCase& c : cases) {
        SCOPED_TRACE(c.what);
        common::Record record = employee(c.employee_fields);
        PayResult r = pay(make_entry(c.entry_values), record);
        EXPECT_EQ(whole_cents(r.reg_earnings), c.reg_cents);
        EXPECT_EQ(whole_cents(r.ot_earnings), c.ot_cents);
        EXPECT_EQ(whole_cents(r.dt_earnings), c.dt_cents);
        EXPECT_EQ(whole_cents(r.bonus_amount), c.bonus_cents);
        EXPECT_EQ(whole_cents(r.union_amount), c.union_cents);
        EXPECT_EQ(whole_cents(r.gross), c.gross_cents);
    }
}

// With a union rate in slot 2 that slot is not worked: a rate change typed for it changes
// nothing in this calculation (the union amount uses the stored rate).
TEST(CalculatePay, UnionSlotIsNotWorked) {
    common::Record record = employee({{emp::pay_rate_2, "1.25"}, {emp::pay_type_2, "U"}});
    PayResult r = pay(make_entry({{entry::reg_hours_1, "40"},
                                  {entry::temp_rate_2, "2.00"},
                                  {entry::perm_rate_2, "3.00"}}),
                      record);
    EXPECT_EQ(whole_cents(r.union_amount), 5000);
    EXPECT_EQ(whole_cents(r.gross), 45000);
    EXPECT_EQ(whole_cents(r.pay_deduction[3]), 5000);
    EXPECT_EQ(record.text(emp::pay_rate_2), "   1.25");
    EXPECT_FALSE(r.record_changed);
}

// Twice-a-month salary 1733.20 with 1 overtime hour: the 32-bit factor 0.017309023 (acting as
// 0.0173090230673...) makes the overtime 29.99999878, a hair under 30 (it is not rounded); the
// gross rounds to 1763.20.
TEST(CalculatePay, SalariedOvertimeFactorIsSinglePrecision) {
    common::Record record = employee(
        {{emp::pay_rate_1, "1733.20"}, {emp::pay_type_1, "S"}, {emp::employee_frequency, "S"}});
    PayResult r = pay(make_entry({{entry::ot_hours_1, "1"}}), record);
    EXPECT_LT(r.ot_earnings, 30.0);
    EXPECT_NEAR(r.ot_earnings, 29.999998780, 5e-10);
    EXPECT_EQ(whole_cents(r.gross), 176320);

    common::Record monthly = employee(
        {{emp::pay_rate_1, "3000.00"}, {emp::pay_type_1, "S"}, {emp::employee_frequency, "M"}});
    r = pay(make_entry({{entry::ot_hours_1, "2"}, {entry::dt_hours_1, "1"}}), monthly);
    EXPECT_NEAR(r.ot_earnings, 3000 * 2 * static_cast<double>(0.008654012f), 1e-9);
    EXPECT_EQ(whole_cents(r.ot_earnings), 5192);  // 51.924
    EXPECT_EQ(whole_cents(r.dt_earnings), 3462);  // 34.616
}

// An alternate frequency also picks the biweekly tables: weekly employee paid 860.00 on a
// biweekly check, single, 1 exemption.
TEST(CalculatePay, AlternateFrequencyPicksTheTables) {
    common::Record record = employee({{emp::pay_rate_1, "800.00"}, {emp::pay_type_1, "S"}});
    PayResult r = pay(make_entry({{entry::alt_frequency, "B"}, {entry::ot_hours_1, "4"}}), record);
    // Biweekly single: 860 - 76.92 = 783.08 at 28 %: 0.28 x 783.08 - 104.58 = 114.68 (the
    // weekly table would give 164.25); state: 860 x 26 - 1966 = 20394 at 8 %:
    // (1631.52 - 901.14) / 26 = 28.09, less the credit 1/26 x 52 = 2: 26.09.
    EXPECT_EQ(cents_of(r).federal, 11468);
    EXPECT_EQ(cents_of(r).state, 2609);
    EXPECT_EQ(record.text(emp::employee_frequency), "B");  // in memory only
}

TEST(CalculatePay, EffectiveFrequency) {
    common::Record record = employee({{emp::employee_frequency, " "}});
    payroll::CompanyPaySettings settings = company();
    settings.pay_frequency = 'M';
    pay(make_entry({{entry::reg_hours_1, "1"}}), record, {}, settings);
    EXPECT_EQ(record.text(emp::employee_frequency), "M");  // the company's

    common::Record daily = employee();
    pay(make_entry({{entry::alt_frequency, "D"}}), daily);
    EXPECT_EQ(daily.text(emp::employee_frequency), "D");  // the entry's, for this pay
}

TEST(CalculatePay, RateChanges) {
    // Temporary 12.00 and permanent 11.00: paid at 12.00; the permanent change sets the date of
    // last raise from period_to. The temporary rate is left in memory only for this check.
    common::Record record = employee();
    PayResult r = pay(make_entry({{entry::reg_hours_1, "40"},
                                  {entry::temp_rate_1, "12.00"},
                                  {entry::perm_rate_1, "11.00"}}),
                      record);
    EXPECT_EQ(whole_cents(r.gross), 48000);
    EXPECT_TRUE(r.record_changed);
    EXPECT_EQ(record.text(emp::last_raise_month), "06");
    EXPECT_EQ(record.text(emp::last_raise_day), "30");
    EXPECT_EQ(record.text(emp::last_raise_year), "1989");

    // A permanent change alone: the new rate is paid and kept, as typed.
    common::Record raised = employee({{emp::pay_rate_2, "8.00"}});
    r = pay(make_entry({{entry::reg_hours_2, "10"}, {entry::perm_rate_2, "   9.50"}}), raised);
    EXPECT_EQ(whole_cents(r.gross), 9500);
    EXPECT_EQ(raised.text(emp::pay_rate_2), "   9.50");

    // A temporary change alone does not mark the record changed.
    common::Record temporary = employee();
    r = pay(make_entry({{entry::reg_hours_1, "10"}, {entry::temp_rate_1, "15.00"}}), temporary);
    EXPECT_EQ(whole_cents(r.gross), 15000);
    EXPECT_FALSE(r.record_changed);
}

// With no period-ending date yet (empty, or not a date) the date of last raise is left as it
// was; the rate still changes.
TEST(CalculatePay, RaiseWithoutPeriodEndingDate) {
    for (std::string_view period_to : {"", "13-01-1989", "06/30/1989", "06-30-89"}) {
        SCOPED_TRACE(period_to);
        common::Record record = employee({{emp::last_raise_month, "01"},
                                          {emp::last_raise_day, "15"},
                                          {emp::last_raise_year, "1988"}});
        payroll::CompanyPaySettings settings = company();
        settings.period_to = period_to;
        PayResult r = pay(make_entry({{entry::perm_rate_1, "11.00"}}), record, {}, settings);
        EXPECT_TRUE(r.record_changed);
        EXPECT_EQ(record.text(emp::pay_rate_1), "  11.00");
        EXPECT_EQ(record.text(emp::last_raise_month), "01");
        EXPECT_EQ(record.text(emp::last_raise_day), "15");
        EXPECT_EQ(record.text(emp::last_raise_year), "1988");
    }
    EXPECT_FALSE(payroll::period_date("02-31-1989x"));
    // A day past its month's end is no date; February of every fourth year has 29.
    EXPECT_FALSE(payroll::period_date("02-30-1988"));
    EXPECT_FALSE(payroll::period_date("02-29-1989"));
    EXPECT_FALSE(payroll::period_date("09-31-1989"));
    ASSERT_TRUE(payroll::period_date("02-29-1988"));
    EXPECT_EQ(payroll::period_date("02-29-1988")->day, "29");
    ASSERT_TRUE(payroll::period_date("12-01-1990"));
    EXPECT_EQ(payroll::period_date("12-01-1990")->year, "1990");
}

TEST(CalculatePay, VacationOrTerminationMarksTheRecord) {
    common::Record record = employee();
    EXPECT_TRUE(pay(make_entry({{entry::vac_term_flag, "V"}}), record).record_changed);
    EXPECT_TRUE(pay(make_entry({{entry::vac_term_flag, "T"}}), record).record_changed);
}

struct DeductionCase {
    const char* what;
    EmployeeFields employee_fields;
    EntryValues entry_values;
    std::array<long long, 4> deduction_cents;
    long long left_3_cents, left_4_cents;
    std::string_view balance_3_text, balance_4_text;  // in the working record afterwards
    bool record_changed;
};

TEST(CalculatePay, DeductionsAndBalances) {
    const DeductionCase cases[] = {
        {"entry override 0.00 of a standing 25.00",
         {{emp::deduction_1, "25.00"}},
         {{entry::deduction_override_1, "0.00"}},
         {0, 0, 0, 0},
         0,
         0,
         "        ",
         "        ",
         false},
        {"overrides of every deduction",
         {{emp::deduction_1, "1.00"}, {emp::deduction_2, "2.00"}, {emp::deduction_4, "4.00"}},
         {{entry::deduction_override_2, "7.25"}, {entry::deduction_override_3, "3.00"}},
         {100, 725, 300, 400},
         0,
         0,
         "        ",
         "        ",
         false},
        {"balance 100.00, deduction 30.00",
         {{emp::deduction_3, "30.00"}, {emp::balance_3, "100.00"}},
         {},
         {0, 0, 3000, 0},
         7000,
         0,
         " 70     ",
         "        ",
         true},
        {"balance 20.00: only what is owed",
         {{emp::deduction_3, "30.00"}, {emp::balance_3, "20.00"}},
         {},
         {0, 0, 2000, 0},
         0,
         0,
         " 0      ",
         "        ",
         true},
        {"balance 30.00: used up exactly",
         {{emp::deduction_3, "30.00"}, {emp::balance_3, "30.00"}},
         {},
         {0, 0, 3000, 0},
         0,
         0,
         " 0      ",
         "        ",
         true},
        {"balance 4 counts down the override",
         {{emp::deduction_4, "30.00"}, {emp::balance_4, "45.50"}},
         {{entry::deduction_override_4, "40.00"}},
         {0, 0, 0, 4000},
         0,
         550,
         "        ",
         " 5.5    ",
         true},
        {"negative balance, negative deduction",
         {{emp::deduction_3, "-30.00"}, {emp::balance_3, "-20.00"}},
         {},
         {0, 0, -2000, 0},
         0,
         0,
         " 0      ",
         "        ",
         true},
        {"a balance of 5 digits keeps its cents",
         {{emp::deduction_3, "10.00"}, {emp::balance_3, "99999.99"}},
         {},
         {0, 0, 1000, 0},
         9998999,
         0,
         "99989.99",
         "        ",
         true},
        {"union amount is deduction 4 whatever the override",
         {{emp::pay_rate_2, "1.25"}, {emp::pay_type_2, "U"}, {emp::deduction_4, "9.00"}},
         {{entry::reg_hours_1, "40"},
          {entry::ot_hours_1, "4"},
          {entry::deduction_override_4, "1.00"}},
         {0, 0, 0, 5500},
         0,
         0,
         "        ",
         "        ",
         false},
    };
    for (const DeductionCase& c : cases) {
        SCOPED_TRACE(c.what);
        common::Record record = employee(c.employee_fields);
        PayResult r = pay(make_entry(c.entry_values), record);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(whole_cents(r.pay_deduction[k]), c.deduction_cents[k])
                << "deduction " << k + 1;
        }
        EXPECT_EQ(whole_cents(r.balance_left_3), c.left_3_cents);
        EXPECT_EQ(whole_cents(r.balance_left_4), c.left_4_cents);
        EXPECT_EQ(record.text(emp::balance_3), c.balance_3_text);
        EXPECT_EQ(record.text(emp::balance_4), c.balance_4_text);
        EXPECT_EQ(r.record_changed, c.record_changed);
        // The standing amounts are never changed here.
        EXPECT_EQ(record.text(emp::deduction_1),
                  employee(c.employee_fields).text(emp::deduction_1));
        EXPECT_EQ(record.text(emp::deduction_3),
                  employee(c.employee_fields).text(emp::deduction_3));
    }
}

TEST(CalculatePay, BalanceText) {
    EXPECT_EQ(payroll::balance_text(70, 8), " 70");
    EXPECT_EQ(payroll::balance_text(1234.5, 8), " 1234.5");
    EXPECT_EQ(payroll::balance_text(12345.67, 8), "12345.67");  // the sign space dropped
    EXPECT_EQ(payroll::balance_text(-1234.56, 8), "-1234.56");
}

// 401(k) deductions (3 and 4, by name) lower the wages of the income taxes only.
TEST(CalculatePay, PreTax401k) {
    // Weekly single, 1 exemption, gross 1000.00, 401(k) 50.00: the taxes on 950.00.
    common::Record record = employee({{emp::deduction_3, "50.00"}});
    PayResult r = pay(make_entry({{entry::gross_override, "1000.00"}}), record, {},
                      company("      401K PLAN"));
    common::Record plain = employee({{emp::deduction_3, "50.00"}});
    PayResult taxed_whole = pay(make_entry({{entry::gross_override, "1000.00"}}), plain);
    // Federal: 950 - 38.46 = 911.54 at 33 %: 0.33 x 911.54 - 96.54002 = 204.27 (on 1000.00:
    // 220.77). State: 950 x 52 - 1966 = 47434 at 9.3 %: (4411.36 - 1226.82) / 52 - 1 = 60.24
    // (on 1000.00: 64.89). Net 1000 - 204.27 - 60.24 - 75.10 - 9.00 - 50.00 = 601.39.
    EXPECT_EQ(cents_of(r), (Cents{100000, 20427, 6024, 7510, 900, 60139}));
    EXPECT_EQ(cents_of(taxed_whole).federal, 22077);
    EXPECT_EQ(cents_of(taxed_whole).state, 6489);
    EXPECT_EQ(cents_of(taxed_whole).fica, 7510);  // FICA and SDI on the full gross either way

    // Deduction 4 named 401 counts too; deductions 1 and 2 never do.
    common::Record four = employee({{emp::deduction_4, "50.00"}});
    EXPECT_EQ(cents_of(pay(make_entry({{entry::gross_override, "1000.00"}}), four, {},
                           company("   DEDUCTION #3", "401(K)")))
                  .federal,
              20427);
    for (std::size_t slot : {0u, 1u}) {
        SCOPED_TRACE(slot + 1);
        payroll::CompanyPaySettings named = company();
        named.deduction_names[slot] = "      401K PLAN";
        common::Record first_two =
            employee({{slot == 0 ? emp::deduction_1 : emp::deduction_2, "50.00"}});
        PayResult untaxed =
            pay(make_entry({{entry::gross_override, "1000.00"}}), first_two, {}, named);
        EXPECT_EQ(cents_of(untaxed).federal, 22077);
        EXPECT_EQ(cents_of(untaxed).state, 6489);
    }

    // Both 401(k) and larger than the gross: taxable gross 0; only the add-on amounts.
    common::Record both = employee({{emp::deduction_3, "300.00"},
                                    {emp::deduction_4, "300.00"},
                                    {emp::federal_tax_to_add, "5.00"},
                                    {emp::state_tax_to_add, "2.50"}});
    r = pay(make_entry({{entry::gross_override, "500.00"}}), both, {}, company("401K", "401K"));
    EXPECT_EQ(cents_of(r),
              (Cents{50000, 500, 250, 3755, 450, 50000 - 500 - 250 - 3755 - 450 - 60000}));
}

TEST(CalculatePay, TipsAreGrossButNotPaid) {
    // Hourly earnings 400.00 and tips 80.00: gross 480.00, FICA on 480.00; the net is 80.00
    // under that of a cash wage of 480.00.
    common::Record record = employee();
    PayResult tipped =
        pay(make_entry({{entry::reg_hours_1, "40"}, {entry::tips, "80.00"}}), record);
    common::Record cash = employee({{emp::pay_rate_1, "12.00"}});
    PayResult wage = pay(make_entry({{entry::reg_hours_1, "40"}}), cash);
    EXPECT_EQ(whole_cents(tipped.gross), 48000);
    EXPECT_EQ(whole_cents(tipped.fica), 3605);
    EXPECT_EQ(cents_of(tipped).fica, cents_of(wage).fica);
    EXPECT_EQ(cents_of(tipped).federal, cents_of(wage).federal);
    EXPECT_EQ(whole_cents(wage.net_pay) - whole_cents(tipped.net_pay), 8000);

    // Meals are not paid out either, and are not FICA wages.
    common::Record fed = employee();
    PayResult meals = pay(make_entry({{entry::reg_hours_1, "40"}, {entry::meals, "40.00"}}), fed);
    EXPECT_EQ(whole_cents(meals.fica), 3004);  // 400.00 x 0.0751
    EXPECT_EQ(whole_cents(meals.futa_wages), 40000);
    EXPECT_EQ(whole_cents(meals.sui_wages), 44000);
    // Gross 440.00: federal 0.28 x (440 - 38.46) - 52.29 = 60.14; state (0.08 x (440 x 52 -
    // 1966) - 901.14) / 52 - 1 = 13.85; SDI 3.96. Net 440 - 40 meals - 60.14 - 30.04 - 13.85
    // - 3.96 = 292.01.
    EXPECT_EQ(cents_of(meals), (Cents{44000, 6014, 1385, 3004, 396, 29201}));
}

struct OverrideCase {
    const char* what;
    EmployeeFields employee_fields;
    EntryValues entry_values;
    payroll::YtdTotals ytd;
    Cents expected;
    long long futa_cents, sui_cents;
};

TEST(CalculatePay, OverridesPayeesAndLimits) {
    // 40 hours at 10.00: gross 400.00, federal 51.08, state 11.03, FICA 30.04, SDI 3.60.
    const EntryValues forty = {{entry::reg_hours_1, "40"}};
    const OverrideCase cases[] = {
        {"no overrides", {}, forty, {}, {40000, 5108, 1103, 3004, 360, 30425}, 40000, 40000},
        {"tax overrides replace every computed amount",
         {},
         {{entry::reg_hours_1, "40"},
          {entry::federal_override, "1.00"},
          {entry::state_override, "2.00"},
          {entry::fica_override, "3.00"},
          {entry::sdi_override, "0.00"}},
         {},
         {40000, 100, 200, 300, 0, 39400},
         40000,
         40000},
        {"fixed amounts and add-ons",
         {{emp::fixed_federal_tax, "25.00"},
          {emp::federal_tax_to_add, "10.00"},
          {emp::state_tax_to_add, "1.50"}},
         forty,
         {},
         {40000, 2500, 1253, 3004, 360, 32883},
         40000,
         40000},
        {"form-1099 payee: nothing withheld, no wage bases",
         {{emp::form_1099, "1"}, {emp::fixed_federal_tax, "25.00"}},
         {{entry::reg_hours_1, "40"},
          {entry::fica_override, "9.00"},
          {entry::state_override, "4.00"}},
         {},
         {40000, 0, 0, 0, 0, 40000},
         0,
         0},
        {"FICA at its annual maximum, override lowered too",
         {},
         {{entry::reg_hours_1, "40"}, {entry::fica_override, "75.10"}},
         {3600.00, 0, 20000, 7000, 7000},
         {40000, 5108, 1103, 480, 360, 32949},
         0,
         0},
        {"SDI at its annual maximum",
         {},
         forty,
         {0, 195.00, 0, 0, 0},
         {40000, 5108, 1103, 3004, 210, 30575},
         40000,
         40000},
        {"FICA not withheld: FUTA wages still counted unless N",
         {{emp::withhold_fica, " "}},
         forty,
         {},
         {40000, 5108, 1103, 0, 360, 33429},
         40000,
         40000},
        {"SDI N: no SUI wages",
         {{emp::withhold_sdi, "N"}},
         forty,
         {},
         {40000, 5108, 1103, 3004, 0, 30785},
         40000,
         0},
        {"large overrides give a negative net, returned as it is",
         {},
         {{entry::reg_hours_1, "40"}, {entry::federal_override, "500.00"}},
         {},
         {40000, 50000, 1103, 3004, 360, -14467},
         40000,
         40000},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.what);
        common::Record record = employee(c.employee_fields);
        PayResult r = pay(make_entry(c.entry_values), record, c.ytd);
        EXPECT_EQ(cents_of(r), c.expected);
        EXPECT_EQ(whole_cents(r.futa_wages), c.futa_cents);
        EXPECT_EQ(whole_cents(r.sui_wages), c.sui_cents);
    }
}

// A correcting check of gross -200.00 for an employee at the FUTA and SUI wage bases with a
// year-to-date gross of 7100.00: the wages go back to 6900.00. A negative gross has no
// taxable income; FICA and SDI go back at their rates.
TEST(CalculatePay, CorrectingCheck) {
    common::Record record = employee();
    PayResult r = pay(make_entry({{entry::gross_override, "-200.00"}}), record,
                      {500.00, 60.00, 7100.00, 7000.00, 7000.00});
    EXPECT_EQ(cents_of(r), (Cents{-20000, 0, 0, -1502, -180, -18318}));
    EXPECT_EQ(whole_cents(r.futa_wages), -10000);
    EXPECT_EQ(whole_cents(r.sui_wages), -10000);

    r = pay(make_entry({{entry::gross_override, "-200.00"}}), record,
            {500.00, 60.00, 8000.00, 7000.00, 7000.00});
    EXPECT_EQ(whole_cents(r.futa_wages), 0);
    EXPECT_EQ(whole_cents(r.sui_wages), 0);
}

// The 32-bit rates decide half cents: FICA on 50.00 is 3.7549998 (3.75), SDI on 475.00 is
// 4.2749998 (4.27).
TEST(CalculatePay, HalfCentsDecidedBySinglePrecisionRates) {
    common::Record record = employee();
    PayResult r = pay(make_entry({{entry::gross_override, "50.00"}}), record);
    EXPECT_EQ(whole_cents(r.fica), 375);
    EXPECT_EQ(whole_cents(r.sdi), 45);
    r = pay(make_entry({{entry::gross_override, "475.00"}}), record);
    EXPECT_EQ(whole_cents(r.sdi), 427);
}

}  // namespace

namespace {

// The effective frequency travels with the result (posting counts its weeks by it): the
// alternate one, else the employee's, else the company's.
TEST(CalculatePay, ResultCarriesTheEffectivePayFrequency) {
    struct Case {
        std::string_view employee_frequency;
        std::string_view alternate;
        char company;
        char expected;
    };
    const Case cases[] = {
        {"M", "", 'W', 'M'}, {"M", "B", 'W', 'B'}, {" ", "", 'S', 'S'}, {" ", "", ' ', ' '}};
    for (const Case& c : cases) {
        common::Record record = employee({{emp::employee_frequency, c.employee_frequency}});
        payroll::CompanyPaySettings settings = company();
        settings.pay_frequency = c.company;
        entry::Texts e = make_entry({{entry::reg_hours_1, "40"}});
        if (!c.alternate.empty()) e[entry::alt_frequency] = std::string(c.alternate);
        EXPECT_EQ(pay(e, record, {}, settings).pay_frequency, c.expected)
            << c.employee_frequency << c.alternate << c.company;
    }
}

}  // namespace
