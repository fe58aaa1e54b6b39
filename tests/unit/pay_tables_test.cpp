// The pay tables probed from the 1989 figures typed in here, not from the code's own copy: in
// every bracket of every federal and state table, just inside each end (half a per cent from the
// limit, so a limit moved by 1 % or with two digits swapped puts the probe in the wrong
// bracket), the amount must be the bracket's formula exactly, with the rate and the constant as
// the 32-bit values they are held as (so a single constant held as 64 bits shows too).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/money.h"
#include "payroll/f_tax89.h"
#include "payroll/s_tax89.h"

namespace {

using common::whole_cents;

constexpr double f32(float value) {
    return static_cast<double>(value);
}

struct FederalTable {
    char frequency;
    char status;
    double threshold;
    std::array<double, 3> limits;    // upper limits of the 15, 28 and 33 % brackets
    std::array<float, 4> constants;  // c of the 15, 28, 33 and the last 28 % bracket
};

// The 1989 percentage-method tables.
const FederalTable kFederal[] = {
    {'D', 'S', 4.20, {75.60, 176.90, 405.50}, {-0.63f, -10.458f, -19.307f, 0.9700017f}},
    {'D', 'M', 12.30, {131.30, 300.20, 738.90}, {-1.845f, -18.914f, -33.92601f, 3.017996f}},
    {'W', 'S', 21, {378, 885, 2028}, {-3.15f, -52.29f, -96.54002f, 4.86001f}},
    {'W', 'M', 62, {657, 1501, 3695}, {-9.30f, -94.71f, -169.76f, 14.98996f}},
    {'B', 'S', 42, {756, 1769, 4055}, {-6.30f, -104.58f, -193.03003f, 9.71999f}},
    {'B', 'M', 123, {1313, 3002, 7389}, {-18.45f, -189.14f, -339.24006f, 30.209874f}},
    {'S', 'S', 46, {819, 1917, 4393}, {-6.90f, -113.37f, -209.22f, 10.429965f}},
    {'S', 'M', 133, {1423, 3252, 8005}, {-19.95f, -204.94f, -367.54005f, 32.7101f}},
    {'M', 'S', 92, {1638, 3833, 8786}, {-13.80f, -226.74f, -418.39005f, 20.90998f}},
    {'M', 'M', 267, {2846, 6504, 16010}, {-40.05f, -410.03f, -735.2301f, 65.2698f}},
    {'A', 'S', 1100, {19650, 46000, 105430}, {-165.0f, -2719.5f, -5019.501f, 252.00026f}},
    {'A', 'M', 3200, {34150, 78050, 192120}, {-480.0f, -4919.5f, -8822.001f, 784.0013f}},
};
constexpr std::array<float, 4> kFederalRates = {0.15f, 0.28f, 0.33f, 0.28f};

TEST(PayTables, FederalBracketsJustInsideEachEnd) {
    for (const FederalTable& t : kFederal) {
        for (char status : {t.status, t.status == 'S' ? 'H' : 'M'}) {  // H takes the single table
            SCOPED_TRACE(testing::Message() << t.frequency << status);
            auto federal = [&](double wages) {
                return payroll::federal_withholding(wages, status, 0, t.frequency);
            };
            EXPECT_EQ(federal(t.threshold * 0.995), 0.0);
            for (std::size_t k = 0; k < 4; ++k) {
                const double lower = k == 0 ? t.threshold : t.limits[k - 1];
                const double upper = k < 3 ? t.limits[k] : lower * 3;
                for (double wages : {lower * 1.005, upper * 0.995}) {
                    double expected = f32(kFederalRates[k]) * wages + f32(t.constants[k]);
                    EXPECT_EQ(federal(wages), expected) << "bracket " << k + 1 << " at " << wages;
                }
            }
        }
    }
}

// One exemption: wages are the gross less the period's allowance (2,000 a year over the
// periods, held as 32-bit values). Gross and the amount after rounding, by hand.
TEST(PayTables, FederalAllowanceOfEachFrequency) {
    struct Case {
        char frequency;
        double gross;
        long long cents;
    };
    const Case cases[] = {
        // 400 - 38.46 = 361.54; 0.15 x 361.54 - 3.15 = 51.081
        {'W', 400.00, 5108},
        // 800 - 76.92 = 723.08; 0.15 x 723.08 - 6.30 = 102.162
        {'B', 800.00, 10216},
        // 1500 - 83.33 = 1416.67; 0.28 x 1416.67 - 113.37 = 283.2976
        {'S', 1500.00, 28330},
        // 3000 - 166.67 = 2833.33; 0.28 x 2833.33 - 226.74 = 566.5924
        {'M', 3000.00, 56659},
        // 50000 - 2000 = 48000; 0.33 x 48000 - 5019.501 = 10820.499
        {'A', 50000.00, 1082050},
        // 100 - 7.69 = 92.31; 0.28 x 92.31 - 10.458 = 15.3888
        {'D', 100.00, 1539},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        EXPECT_EQ(whole_cents(payroll::federal_withholding(c.gross, 'S', 1, c.frequency)), c.cents);
    }
    // Head of household is not taxed by the married table (44.93 there).
    EXPECT_EQ(whole_cents(payroll::federal_withholding(400.00, 'H', 1, 'W')), 5108);
    EXPECT_EQ(whole_cents(payroll::federal_withholding(400.00, 'M', 1, 'W')), 4493);
}

struct StateTable {
    char status;
    double standard_deduction;  // with no exemption (married then takes the single one)
    std::array<double, 5> limits;
    std::array<float, 6> constants;  // bracket 1 has none
};

const StateTable kState[] = {
    {'S',
     1966,
     {3818, 9048, 14278, 19822, 25052},
     {0, -38.18f, -219.14f, -504.70f, -901.14f, -1226.816f}},
    {'M',
     1966,
     {7636, 18096, 28556, 39644, 50104},
     {0, -76.36f, -438.28f, -1009.40f, -1802.28f, -2453.632f}},
    {'H',
     3932,
     {7636, 18096, 23326, 28870, 34100},
     {0, -76.36f, -438.28f, -904.80f, -1482.20f, -1925.50f}},
};
constexpr std::array<float, 6> kStateRates = {0.01f, 0.02f, 0.04f, 0.06f, 0.08f, 0.093f};

// Annual pay, no exemption: the amount is the annual formula of the income's bracket; weekly
// pay, the annual formula divided by 52 (bracket 1: the income over 52, at 1 %).
TEST(PayTables, StateBracketsJustInsideEachEnd) {
    for (const StateTable& t : kState) {
        for (char frequency : {'A', 'W'}) {
            const double periods = frequency == 'A' ? 1 : 52;
            SCOPED_TRACE(testing::Message() << t.status << frequency);
            for (std::size_t k = 0; k < 6; ++k) {
                const double lower = k == 0 ? 100 : t.limits[k - 1];
                const double upper = k < 5 ? t.limits[k] : lower * 3;
                for (double income : {lower * 1.005, upper * 0.995}) {
                    double gross = (income + t.standard_deduction) / periods;
                    double taxed = periods * gross - t.standard_deduction;
                    double expected =
                        k == 0 ? taxed / periods * f32(kStateRates[0])
                               : (f32(kStateRates[k]) * taxed + f32(t.constants[k])) / periods;
                    EXPECT_EQ(payroll::state_withholding(gross, t.status, 0, frequency), expected)
                        << "bracket " << k + 1 << " at income " << income;
                }
            }
        }
    }
    // Married with 2 exemptions takes the married deduction 3932: weekly 1000.00 gives an
    // income of 48068, (0.08 x 48068 - 1802.28) / 52 = 39.2915, less the credit 2: 37.29.
    EXPECT_EQ(whole_cents(payroll::state_withholding(1000.00, 'M', 2, 'W')), 3729);
}

}  // namespace
