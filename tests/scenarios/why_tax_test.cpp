// "Why is the tax this much?" through the real 1989TALY, headless: F1 after F7 on the payroll
// entry screen opens the panel of the check on the screen, with that check's figures; any key
// gives the screen back exactly (every cell, colour and the cursor) and the entry goes on as
// without it. (The pre-pay screen's F1 is in prepay_test.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/payroll_fixtures.h"

namespace {

using namespace payroll_fixtures;

void expect_same_screen(const ScreenDump& a, const ScreenDump& b) {
    EXPECT_EQ(a.rows, b.rows) << a.text_block() << b.text_block();
    EXPECT_EQ(a.fg, b.fg);
    EXPECT_EQ(a.bg, b.bg);
    EXPECT_EQ(a.cursor_row, b.cursor_row);
    EXPECT_EQ(a.cursor_column, b.cursor_column);
    EXPECT_EQ(a.cursor_visible, b.cursor_visible);
}

// The worked weekly check: F1 at "Press any key to continue..." shows how its figures were
// worked; the key after it returns to the prompt, and the next key accepts the check as ever.
TEST_F(PayrollEntry, F1AfterF7ExplainsTheTaxesOfTheCheckOnTheScreen) {
    install({weekly_employee("0001", "SMITH")});
    auto result =
        run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F7><dump><F1><dump>x<dump>x" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const ScreenDump& panel = dumps[1];
    EXPECT_EQ(panel.text(2, 26, 31), "\xb3  WHY IS THE TAX THIS MUCH?  \xb3") << panel.text_block();
    EXPECT_EQ(panel.trimmed(4),
              "EMP # 0001  JOHN Q SMITH  SINGLE-01  WEEKLY, 52 PAY PERIODS A YEAR");
    // The figures the entry screen shows, where the panel's chains end.
    EXPECT_EQ(panel.text(24, 1, 39), "THIS CHECK              69.94     16.65");
    EXPECT_EQ(panel.text(16, 41, 40), "THIS CHECK               35.67      4.27");
    EXPECT_EQ(panel.text(22, 41, 40), "TAXABLE THIS CHECK      475.00    475.00");
    EXPECT_EQ(panel.text(12, 1, 39), "Wages for the table    436.54  22734.00");
    EXPECT_EQ(panel.text(15, 1, 39), "Rate %                  28.00      8.00");
    EXPECT_EQ(panel.text(10, 41, 40), "Tax at the rate          35.67      4.27");
    EXPECT_EQ(dumps[0].text(8, 47, 32), "           Federal Tax:    69.94");
    EXPECT_EQ(dumps[0].text(10, 47, 32), "             State Tax:    16.65");

    expect_same_screen(dumps[2], dumps[0]);
    // The check was accepted by the key after, and stored as without F1.
    EXPECT_EQ(machine.read(kBak), weekly_example_ytd());
    const std::string pay = machine.read(kPay);
    ASSERT_EQ(pay.size(), 217u);
    EXPECT_EQ(pay.substr(181), nine_singles({475, 69.94, 35.67, 16.65, 4.27, 10, 0, 0, 0}));
}

// A check refused after F7 (a negative net) stays on the form with its figures: F1 explains them
// (the deduction typed over the standing one), the key after gives the form back with the
// cursor where it was, and editing goes on: the corrected check is accepted.
TEST_F(PayrollEntry, F1OnTheFormAfterARefusedCheckAndBeforeAnyCheck) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter><F1><dump>" + kWeeklyKeys +
                      "/<Down><Down><Down><Down><Down>999<F7><dump><F1><dump>x<dump>" +
                      "<Up><Down>10<F7>x" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 4u);
    // Before any F7 there is nothing to explain: a beep, the form as it was.
    EXPECT_EQ(dumps[0].beeps, 1) << dumps[0].text_block();
    EXPECT_TRUE(dumps[0].contains("ENTER PAYROLL DATA"));
    EXPECT_EQ(dumps[0].cursor_row, 6);

    const ScreenDump& refused = dumps[1];
    ASSERT_TRUE(refused.contains("Net is negative")) << refused.text_block();
    const ScreenDump& panel = dumps[2];
    EXPECT_EQ(panel.text(24, 1, 39), "THIS CHECK              69.94     16.65")
        << panel.text_block();
    // After the key: the form as F7 left it, its message still standing until the next key.
    expect_same_screen(dumps[3], refused);

    // 10 typed over the 999.00: the standing 10.00 again, the worked example stored.
    EXPECT_EQ(machine.read(kBak), weekly_example_ytd());
}

}  // namespace
