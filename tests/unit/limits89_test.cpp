// FICA and SDI of a check at their 32-bit rates, the annual maximums and the FUTA and SUI wage
// bases, with the correcting-check (negative gross) rules.
#include "payroll/limits89.h"

#include <gtest/gtest.h>

#include "common/money.h"
#include "common/payroll_records.h"

namespace {

using common::whole_cents;
using payroll::apply_limits;
using payroll::LimitInput;
using payroll::YtdTotals;

TEST(FicaAndSdi, RatesAreSinglePrecision) {
    struct Case {
        double gross;
        double meals;
        long long fica_cents;
        long long sdi_cents;
    };
    const Case cases[] = {
        {1000.00, 40.00, 7210, 900},  // FICA on gross less meals, SDI on gross
        {50.00, 0, 375, 45},          // 3.7549998...: not 3.76
        {475.00, 0, 3567, 427},       // SDI 4.2749998...: not 4.28
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gross);
        EXPECT_EQ(whole_cents(payroll::fica_of_check(c.gross, c.meals, 'Y', false, 0)),
                  c.fica_cents);
        EXPECT_EQ(whole_cents(payroll::sdi_of_check(c.gross, 'Y', false, 0)), c.sdi_cents);
    }
    EXPECT_EQ(payroll::kFicaRate, static_cast<double>(0.0751f));
    EXPECT_LT(payroll::kFicaRate, 0.0751);
}

// Each of the four constants is the 32-bit value, checked through what it computes, one at a
// time (a single one held as 64 bits changes its result in the last bits).
TEST(FicaAndSdi, EachRateAndMaximumIsItsSinglePrecisionValue) {
    const double fica_rate = static_cast<double>(0.0751f);
    const double sdi_rate = static_cast<double>(0.009f);
    const double fica_maximum = static_cast<double>(3604.80f);
    const double sdi_maximum = static_cast<double>(197.10f);
    EXPECT_EQ(payroll::fica_of_check(1234.56, 34.56, 'Y', false, 0), 1200.00 * fica_rate);
    EXPECT_EQ(payroll::sdi_of_check(1234.56, 'Y', false, 0), 1234.56 * sdi_rate);
    payroll::LimitedAmounts limited =
        apply_limits({1000, 0, 75.10, 9.00, 'Y', 'Y', ' '}, {3600.00, 190.00, 0, 0, 0});
    EXPECT_EQ(limited.fica, 75.10 - ((3600.00 + 75.10) - fica_maximum));
    EXPECT_EQ(limited.sdi, 9.00 - ((190.00 + 9.00) - sdi_maximum));
}

TEST(FicaAndSdi, FlagsAndOverrides) {
    EXPECT_EQ(payroll::fica_of_check(1000, 0, 'N', false, 0), 0.0);
    EXPECT_EQ(payroll::fica_of_check(1000, 0, ' ', false, 0), 0.0);  // only "Y" withholds
    EXPECT_EQ(payroll::sdi_of_check(1000, 'y', false, 0), 0.0);
    EXPECT_EQ(payroll::fica_of_check(1000, 0, 'N', true, 12.34), 12.34);  // override wins
    EXPECT_EQ(payroll::sdi_of_check(1000, 'Y', true, 0), 0.0);            // an override of 0.00
}

struct LimitCase {
    const char* what;
    LimitInput check;
    YtdTotals ytd;
    long long fica_cents;
    long long sdi_cents;
    long long futa_cents;
    long long sui_cents;
};

TEST(ApplyLimits, AnnualMaximumsAndWageBases) {
    // LimitInput: gross, meals, fica, sdi, withhold_fica, withhold_sdi, form_1099.
    // YtdTotals: fica, sdi, gross, futa_wages, sui_wages.
    const LimitCase cases[] = {
        {"under every limit", {1000, 40, 72.10, 9.00, 'Y', 'Y', ' '}, {}, 7210, 900, 96000, 100000},
        {"FICA reaches its maximum",
         {1000, 0, 75.10, 9, 'Y', 'Y', ' '},
         {3600.00, 0, 0, 0, 0},
         480,
         900,
         100000,
         100000},
        {"FICA already at its maximum",
         {1000, 0, 75.10, 9, 'Y', 'Y', ' '},
         {3604.80, 0, 0, 0, 0},
         0,
         900,
         100000,
         100000},
        {"SDI reaches its maximum",
         {1000, 0, 75.10, 9.00, 'Y', 'Y', ' '},
         {0, 190.00, 0, 0, 0},
         7510,
         710,
         100000,
         100000},
        {"SDI past its maximum",
         {1000, 0, 75.10, 9.00, 'Y', 'Y', ' '},
         {0, 200.00, 0, 0, 0},
         7510,
         0,
         100000,
         100000},
        {"wage bases: meals lower FUTA only",
         {1000, 50, 0, 0, 'Y', 'Y', ' '},
         {0, 0, 6500, 6500, 6500},
         0,
         0,
         50000,
         50000},
        {"wage bases reached",
         {1000, 0, 0, 0, 'Y', 'Y', ' '},
         {0, 0, 9000, 7000, 7000},
         0,
         0,
         0,
         0},
        {"correcting check at the base",
         {-200, 0, 0, 0, 'Y', 'Y', ' '},
         {0, 0, 7100, 7000, 7000},
         0,
         0,
         -10000,
         -10000},
        {"correcting check well over the base",
         {-200, 0, 0, 0, 'Y', 'Y', ' '},
         {0, 0, 8000, 7000, 7000},
         0,
         0,
         0,
         0},
        {"correcting check under the base",
         {-200, 50, 0, 0, 'Y', 'Y', ' '},
         {0, 0, 5000, 4000, 5000},
         0,
         0,
         -20000,
         -20000},
        {"negative FICA and SDI are not limited",
         {-200, 0, -15.02, -1.80, 'Y', 'Y', ' '},
         {3604.80, 197.10, 5000, 5000, 5000},
         -1502,
         -180,
         -20000,
         -20000},
        {"FICA blank: FUTA wages still counted",
         {1000, 0, 0, 0, ' ', ' ', ' '},
         {},
         0,
         0,
         100000,
         0},
        {"FICA N: no FUTA wages, SDI Y: SUI wages",
         {1000, 0, 0, 0, 'N', 'Y', ' '},
         {},
         0,
         0,
         0,
         100000},
        {"form-1099 payee: no wages", {1000, 0, 0, 0, 'Y', 'Y', '1'}, {}, 0, 0, 0, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        payroll::LimitedAmounts limited = apply_limits(c.check, c.ytd);
        EXPECT_EQ(whole_cents(limited.fica), c.fica_cents);
        EXPECT_EQ(whole_cents(limited.sdi), c.sdi_cents);
        EXPECT_EQ(whole_cents(limited.futa_wages), c.futa_cents);
        EXPECT_EQ(whole_cents(limited.sui_wages), c.sui_cents);
    }
}

// The maximums are 32-bit: 3604.8 acts as 3604.80004883, so a year-to-date total typed as
// 3604.80 leaves a check 0.00005 of FICA, which rounds to nothing.
TEST(ApplyLimits, MaximumsAreSinglePrecision) {
    payroll::LimitedAmounts limited =
        apply_limits({1000, 0, 75.10, 9, 'Y', 'Y', ' '}, {3604.80, 197.10, 0, 0, 0});
    EXPECT_GT(limited.fica, 0.0);
    EXPECT_LT(limited.fica, 0.0001);
    EXPECT_GT(limited.sdi, 0.0);
    EXPECT_LT(limited.sdi, 0.0001);
}

// The limits read the year columns of the working year-to-date record; a new employee's record
// of spaces reads as zeros.
TEST(YtdTotals, FromTheYearColumns) {
    common::Record ytd(common::ytd::layout());
    YtdTotals blank = payroll::ytd_totals(ytd);
    EXPECT_EQ(blank.fica, 0.0);
    EXPECT_EQ(blank.gross, 0.0);
    EXPECT_EQ(blank.sui_wages, 0.0);

    using common::ytd::Money;
    ytd.set_money(common::ytd::money_field(Money::gross, 2), 100.00);  // a quarter: not read
    ytd.set_money(common::ytd::money_field(Money::gross, common::ytd::kYear), 7100.00);
    ytd.set_money(common::ytd::money_field(Money::fica, common::ytd::kYear), 3600.00);
    ytd.set_money(common::ytd::money_field(Money::sdi, common::ytd::kYear), 190.00);
    ytd.set_money(common::ytd::money_field(Money::futa_wages, common::ytd::kYear), 7000.00);
    ytd.set_money(common::ytd::money_field(Money::sui_wages, common::ytd::kYear), 6500.00);
    YtdTotals totals = payroll::ytd_totals(ytd);
    EXPECT_EQ(totals.gross, 7100.00);
    EXPECT_EQ(totals.fica, 3600.00);
    EXPECT_EQ(totals.sdi, 190.00);
    EXPECT_EQ(totals.futa_wages, 7000.00);
    EXPECT_EQ(totals.sui_wages, 6500.00);
}

}  // namespace
