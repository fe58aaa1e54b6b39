// Payroll entry through the real 1989TALY, headless: "Enter payroll data", "Modify payroll data",
// "Delete a payroll entry", the automatic-check entries and "Run the payroll". Keys in; screen
// rows and the bytes of .PAY, .BAK, .WRK and .KEY out, compared with records built here from the
// field widths of the layouts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/mbf.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/payroll_fixtures.h"

namespace {
#pragma GCC diagnostic ignored "-Wunused-function"

using scenario::Machine;
using scenario::RunResult;
using scenario::ScreenDump;
using namespace payroll_fixtures;

TEST_F(PayrollEntry, NewEntryShowsItsDefaultsAndTheMasterPanel) {
    // The working record holds a raise an earlier entry made; the panel shows the master's rate.
    install({weekly_employee("0001", "SMITH")});
    machine.write(kWrk,
                  employee(with(weekly_employee("0001", "SMITH"), {{E::pay_rate_1, "  12.00"}})));
    auto result = run(kToEnter + "1<Enter><dump>" + kWeeklyKeys + "<F7><dump>x" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& screen = dumps[0];
    EXPECT_EQ(screen.text(2, 27, 28), "\xb3    ENTER PAYROLL DATA    \xb3") << screen.text_block();
    EXPECT_EQ(screen.trimmed(25),
              "          F7: Process Data   F2: Edit Employee Info   F4: Abandon Entry");
    EXPECT_EQ(screen.trimmed(5), "                 Pay Rate:    #1      #2");
    EXPECT_EQ(screen.trimmed(11),
              "      Commision/Bonus Pay: 100.00% of                 SDI (OVERRIDE):");
    EXPECT_EQ(screen.trimmed(12),
              "                     Tips:                     UNION DUES (OVERRIDE):");
    EXPECT_EQ(screen.trimmed(16), "             Check Number:");
    // Every field but the commission percent is blank; the cursor waits in field 1.
    for (int r = 6; r <= 16; ++r) {
        if (r != 11) {
            EXPECT_EQ(screen.text(r, 27, 17), std::string(17, ' ')) << r;
        }
        EXPECT_EQ(screen.text(r, 70, 9), std::string(9, ' ')) << r;
    }
    EXPECT_EQ(screen.cursor_row, 6);
    EXPECT_EQ(screen.cursor_column, 29);
    // The box and the panel.
    EXPECT_EQ(screen.rows[16], "\xda" + std::string(26, '\xc4') + "\xc2" + std::string(22, '\xc4') +
                                   "\xc2" + std::string(28, '\xc4') + "\xbf");
    EXPECT_EQ(screen.rows[17], "\xb3" + std::string(26, ' ') + "\xc0 EMPLOYEE INFORMATION \xd9" +
                                   std::string(28, ' ') + "\xb3");
    EXPECT_EQ(screen.rows[23], "\xc0" + std::string(78, '\xc4') + "\xd9");
    EXPECT_EQ(screen.row(19),
              "│  Employee's NO.: 0001       UNION DUES:   10.00            LOAN:    0.00     │");
    EXPECT_EQ(screen.row(21),
              "│            Name: JOHN Q SMITH                  Exemption Status: S01         │");
    EXPECT_EQ(screen.row(22),
              "│        W/C Code: 8810                                      1099: NO          │");
    EXPECT_EQ(screen.row(23),
              "│ Pay Rates (1-2):   10.00 (HOURLY)    0.00 (HOURLY)          SSN: 123-45-6789 │");
    // Standing deduction 1 blinks in the title colour (10.00); deduction 3 (0) is steady.
    EXPECT_EQ(screen.fg_at(19, 43), 14 + 16);
    EXPECT_EQ(screen.fg_at(19, 68), 14);
    EXPECT_EQ(screen.fg_at(19, 20), 14);
    // The check is paid from the working record: 40 × 12.00 + 5 × 18.00 = 570.00.
    EXPECT_EQ(dumps[1].text(7, 47, 32), "             Gross Pay:   570.00");
}

TEST_F(PayrollEntry, TheWeeklyExampleIsStoredAndPostedToTheCent) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F7><dump>x<dump>" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& shown = dumps[0];
    EXPECT_EQ(shown.text(7, 47, 32), "             Gross Pay:   475.00");
    EXPECT_EQ(shown.text(8, 47, 32), "           Federal Tax:    69.94");
    EXPECT_EQ(shown.text(9, 47, 32), "                  Fica:    35.67");
    EXPECT_EQ(shown.text(10, 47, 32), "             State Tax:    16.65");
    EXPECT_EQ(shown.text(11, 47, 32), "            Disability:     4.27");
    EXPECT_EQ(shown.text(12, 42, 37), std::string(12, ' ') + "     UNION DUES:    10.00");
    EXPECT_EQ(shown.text(16, 62, 17), "Net Pay:   338.47");
    EXPECT_EQ(shown.fg_at(16, 62), 11 + 16);  // blinking normal
    EXPECT_EQ(shown.text(25, 7, 49), std::string(20, ' ') + "Press any key to continue... ");
    EXPECT_EQ(shown.text(25, 56, 1), "\xdb");
    EXPECT_EQ(shown.fg_at(25, 56), 14 + 16);
    // The key accepted the check: the selection screen for the next employee.
    EXPECT_TRUE(dumps[1].contains("SELECT AN EMPLOYEE"));

    const std::string entry = entry_text({{1, " 40.00"}, {2, "  5.00"}, {11, "100.00"}});
    const std::string pay = machine.read(kPay);
    ASSERT_EQ(pay.size(), 217u);
    EXPECT_EQ(pay.substr(0, 174), "0001" + entry);
    EXPECT_EQ(pay.substr(181), nine_singles({475, 69.94, 35.67, 16.65, 4.27, 10, 0, 0, 0}));
    EXPECT_EQ(machine.read(kBak), weekly_example_ytd());
    EXPECT_EQ(machine.read(kKey).substr(12, 12), pad(" 1", 12));
    // Nothing in the check changes the employee; the kept files are not touched.
    EXPECT_EQ(machine.read(kWrk), employee(weekly_employee("0001", "SMITH")));
    EXPECT_EQ(machine.read(kYtd), std::string(458, ' '));
}

TEST_F(PayrollEntry, ShortcutsJumpToTheBonusAndTheFirstOverride) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter>*<dump>/<dump><F4>" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].cursor_row, 11);
    EXPECT_EQ(dumps[0].cursor_column, 39);
    EXPECT_EQ(dumps[1].cursor_row, 7);
    EXPECT_EQ(dumps[1].cursor_column, 71);
}

TEST_F(PayrollEntry, F2OpensTheEmployeeAndComesBackWithTheTypedValues) {
    install({weekly_employee("0001", "SMITH")});
    // Field 14 (meals) after 40 and 5 typed; the employee screen saved with a new department.
    auto result = run(kToEnter + "1<Enter>" + kWeeklyKeys + std::string("<Down>") +
                      "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                      "<F2><dump><Up>07<F7><dump><F4>" +
                      kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(dumps[0].contains("MODIFY AN EMPLOYEE")) << dumps[0].text_block();
    const ScreenDump& back = dumps[1];
    EXPECT_EQ(back.text(2, 27, 28), "\xb3    ENTER PAYROLL DATA    \xb3") << back.text_block();
    EXPECT_EQ(back.text(6, 29, 6), " 40.00");
    EXPECT_EQ(back.text(7, 29, 6), "  5.00");
    EXPECT_EQ(back.text(11, 28, 6), "100.00");
    EXPECT_EQ(back.cursor_row, 13);
    EXPECT_EQ(back.cursor_column, 28);
    // The panel is read again from the master, which the employee screen changed.
    EXPECT_EQ(back.text(20, 20, 2), "07");
    EXPECT_EQ(machine.read(kEmp).substr(4, 2), "07");
}

TEST_F(PayrollEntry, AlternateFrequencyXIsRefusedAndDAccepted) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter>" + kWeeklyKeys +
                      "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                      "X<F7><dump>D<F7><dump>x" +
                      kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const std::string message = "INVALID PAY FREQUENCY";
    EXPECT_EQ(dumps[0].text(4, 41 - 10, 21), message) << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_row, 14);
    EXPECT_EQ(dumps[0].cursor_column, 28);
    EXPECT_TRUE(dumps[1].contains("Press any key to continue...")) << dumps[1].text_block();
    // A daily check counts no weeks.
    EXPECT_EQ(machine.read(kBak).substr(370, 8), std::string(2, ' ') + " 0" + std::string(4, ' '));
}

TEST_F(PayrollEntry, TheGrossRowKeepsItsOverrideLabelWhenTyped) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter>" + kWeeklyKeys + "/900<F7><dump><F4>" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].text(7, 47, 32), "  Gross Pay (OVERRIDE):   900.00")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].text(8, 47, 32), "           Federal Tax:   188.94");
    // The amounts are those of the override: FICA 7.51 % of 900.00.
    EXPECT_EQ(dumps[0].text(9, 47, 32), "                  Fica:    67.59");
}

TEST_F(PayrollEntry, ANegativeNetIsRefusedAndF4LeavesEveryFileAsItWas) {
    install({weekly_employee("0001", "SMITH")});
    const std::string emp = machine.read(kEmp), wrk = machine.read(kWrk), bak = machine.read(kBak),
                      key = machine.read(kKey);
    // Deduction 1 overridden with 999.00.
    auto result = run(kToEnter + "1<Enter>" + kWeeklyKeys +
                      "/<Down><Down><Down><Down><Down>999<F7><dump><F4>" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].contains(
        "Net is negative, please correct this entry and press F7, or F4 to abandon"))
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].text(16, 62, 17), "Net Pay:  -650.53");
    EXPECT_EQ(machine.read(kEmp), emp);
    EXPECT_EQ(machine.read(kWrk), wrk);
    EXPECT_EQ(machine.read(kBak), bak);
    EXPECT_EQ(machine.read(kKey), key);
    EXPECT_TRUE(!machine.exists(kPay) || machine.read(kPay).empty());
}

TEST_F(PayrollEntry, ACheckWhoseTotalsWouldNotFitIsRefusedWithNothingWritten) {
    std::string ytd(458, ' ');
    put_money(ytd, kGross, 5, " 99999.99");  // the year's gross field is full
    install({weekly_employee("0001", "SMITH")}, {ytd});
    const std::string bak = machine.read(kBak), wrk = machine.read(kWrk), key = machine.read(kKey);
    auto result = run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F7><dump><F4>" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(
        dumps[0].contains("AMOUNT TOO LARGE TO STORE (YEAR-TO-DATE GROSS_YEAR) - NOTHING SAVED"))
        << dumps[0].text_block();
    EXPECT_FALSE(dumps[0].contains("Press any key to continue..."));
    EXPECT_EQ(machine.read(kBak), bak);
    EXPECT_EQ(machine.read(kWrk), wrk);
    EXPECT_EQ(machine.read(kKey), key);
    EXPECT_TRUE(!machine.exists(kPay) || machine.read(kPay).empty());
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.PND"));
}

// --- typing over what a field holds ------------------------------------------------------------

std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "<Down>";
    return keys;
}

// 36 typed over 32.00 hours replaces them (on DOS the cursor on position 1 made 362.00): 36
// hours are paid, and the field holds what was typed.
TEST_F(PayrollEntry, HoursTypedOverAFilledFieldReplaceIt) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter>32<Enter><Up><dump>36<F7><dump>x" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(6, 29, 6), " 32.00") << dumps[0].text_block();
    EXPECT_EQ(dumps[1].text(7, 47, 32), "             Gross Pay:   360.00")
        << dumps[1].text_block();
    EXPECT_EQ(machine.read(kPay).substr(0, 174), "0001" + entry_text({{1, "36"}, {11, "100.00"}}));
}

// "3 6" is no number: F7 is refused with the message on row 4, the cursor stays in the field,
// and what is typed next replaces it.
TEST_F(PayrollEntry, ANumberWithABlankInsideIsRefusedUntilTypedAgain) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter>3 6<F7><dump>36<F7><dump>x" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& refused = dumps[0];
    EXPECT_EQ(refused.trimmed(4), std::string(32, ' ') + "CHECK THIS NUMBER")
        << refused.text_block();
    EXPECT_EQ(refused.fg_at(4, 33), 11 + 16);  // blinking normal
    EXPECT_EQ(refused.beeps, 1);
    EXPECT_EQ(refused.cursor_row, 6);
    EXPECT_EQ(refused.cursor_column, 29);
    EXPECT_EQ(refused.text(6, 29, 6), "3 6   ");
    EXPECT_EQ(refused.trimmed(16), "             Check Number:");  // nothing calculated
    EXPECT_EQ(dumps[1].text(7, 47, 32), "             Gross Pay:   360.00")
        << dumps[1].text_block();
    EXPECT_EQ(machine.read(kPay).substr(0, 174), "0001" + entry_text({{1, "36"}, {11, "100.00"}}));
}

// Back from the employee screen (F2), the first key in the field the cursor returns to
// replaces what it held.
TEST_F(PayrollEntry, BackFromF2TheFirstKeyReplaces) {
    install({weekly_employee("0001", "SMITH")});
    auto result = run(kToEnter + "1<Enter>32<Enter><Up><F2><F4>36<F7><dump>x" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].text(7, 47, 32), "             Gross Pay:   360.00")
        << dumps[0].text_block();
}

// 0 typed over the standing deduction of 10.00 on the employee screen stops it: the check
// takes no union dues (on DOS "0 10.00" was kept and read as 10.00).
TEST_F(PayrollEntry, ZeroTypedOverAStandingDeductionStopsIt) {
    install({weekly_employee("0001", "SMITH")});
    // F2, then from the last name (field 2) down to deduction 1 (field 17).
    auto result = run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F2>" + downs(15) +
                      "0<Down><F7><dump><F7><dump>x" + kLeaveEntry);
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(19, 43, 7), "   0.00") << dumps[0].text_block();
    EXPECT_EQ(dumps[1].text(12, 42, 37), std::string(12, ' ') + "     UNION DUES:     0.00")
        << dumps[1].text_block();
    EXPECT_EQ(machine.read(kEmp),
              employee(with(weekly_employee("0001", "SMITH"), {{E::deduction_1, "   0.00"}})));
}

// --- modify, delete and the exact taking back ------------------------------------------------

// A year-to-date record with every field of quarter 2 and the year filled, FUTA and SUI wages
// 200.00 below their base: the next check's wages are cut at 7000.
std::string earlier_ytd() {
    std::string ytd(458, ' ');
    for (int column = 1; column <= 5; ++column) {
        const bool filled = column == 2 || column == 5;
        const std::string a = filled ? " 6800" : " 0";
        put_money(ytd, kGross, column, a);
        put_money(ytd, kFederal, column, filled ? " 612.5" : " 0");
        put_money(ytd, kState, column, filled ? " 120.3" : " 0");
        put_money(ytd, kSdi, column, filled ? " 61.2" : " 0");
        put_money(ytd, kFica, column, filled ? " 510.68" : " 0");
        put_money(ytd, kTips, column, " 0");
        put_money(ytd, kMeals, column, " 0");
        put_money(ytd, kFuta, column, a);
        put_money(ytd, kSui, column, a);
        for (int k = 1; k <= 4; ++k) put_deduction(ytd, k, column, filled ? 10.0 * k : 0);
    }
    for (int q = 1; q <= 4; ++q) put_weeks(ytd, q, q == 2 ? "10" : " 0");
    return ytd;
}

struct TakeBackCase {
    const char* name;
    Values employee;
    std::string keys;  // the entry typed from field 1, before F7
};

void PrintTo(const TakeBackCase& c, std::ostream* os) {
    *os << c.name;
}

class TakeBack : public PayrollEntry, public ::testing::WithParamInterface<TakeBackCase> {};

// Enter, modify with the same values, delete: the modification leaves .BAK, .WRK and the entry
// exactly as the entry had left them, and the deletion leaves them as they were before it.
TEST_P(TakeBack, ModifyingWithTheSameValuesAndDeletingLeaveEveryByte) {
    const TakeBackCase& c = GetParam();
    install({c.employee}, {earlier_ytd()});
    const std::string bak_before = machine.read(kBak), wrk_before = machine.read(kWrk);

    run(kToEnter + "1<Enter>" + c.keys + "<F7>x" + kLeaveEntry);
    const std::string bak_entered = machine.read(kBak), wrk_entered = machine.read(kWrk),
                      pay_entered = machine.read(kPay);
    ASSERT_EQ(pay_entered.size(), 217u);
    ASSERT_NE(bak_entered, bak_before);
    // The FUTA and SUI wages stop at 7000; the weeks go from 10 to 11.
    EXPECT_EQ(money_at(bak_entered, kFuta, 5), pad(" 7000", 8));
    EXPECT_EQ(money_at(bak_entered, kSui, 2), pad(" 7000", 8));
    EXPECT_EQ(bak_entered.substr(372, 2), "11");

    auto modified = run(kToModify + "1<Enter><dump><F7>x<dump><F4>");
    auto dumps = modified.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(2, 27, 28), "\xb3   MODIFY PAYROLL DATA    \xb3")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_row, 6);
    EXPECT_EQ(dumps[0].cursor_column, 29);
    EXPECT_TRUE(dumps[1].contains("Enter reference number of payroll record you wish to modify:"));
    EXPECT_EQ(machine.read(kBak), bak_entered);
    EXPECT_EQ(machine.read(kWrk), wrk_entered);
    EXPECT_EQ(machine.read(kPay), pay_entered);
    EXPECT_EQ(machine.read(kKey).substr(12, 6), " 1    ");

    run(kToDelete + "1<Enter>Y<F4>");
    EXPECT_EQ(machine.read(kBak), bak_before);
    EXPECT_EQ(machine.read(kWrk), wrk_before);
    EXPECT_EQ(machine.read(kKey).substr(12, 12), pad(" 0", 12));
}

// The 20.00 balance of deduction 3 runs out against the standing 30.00; a union rate of 2.50
// on 28.09 hours makes a union deduction of 70.225 (posted and stored as 70.23). Balances are
// given as a posting leaves them (money text), so that the texts compare.
INSTANTIATE_TEST_SUITE_P(PayrollEntry, TakeBack,
                         ::testing::Values(TakeBackCase{"DecliningBalanceAndWageBase",
                                                        with(weekly_employee("0001", "SMITH"),
                                                             {{E::deduction_3, "  30.00"},
                                                              {E::balance_3, " 20"},
                                                              {E::balance_4, " 0"}}),
                                                        kWeeklyKeys},
                                           TakeBackCase{"UnionDeductionOfHalfACent",
                                                        with(weekly_employee("0001", "SMITH"),
                                                             {{E::pay_rate_2, "   2.50"},
                                                              {E::pay_type_2, "U"}}),
                                                        "28.09<Enter>"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PayrollEntry, AModificationPostsLikeAFreshEntryOfTheNewValues) {
    install({weekly_employee("0001", "SMITH")}, {earlier_ytd()});
    // 30 regular hours typed fresh.
    run(kToEnter + "1<Enter>30<Enter>5<Enter><F7>x" + kLeaveEntry);
    const std::string bak_fresh = machine.read(kBak), pay_fresh = machine.read(kPay);

    install({weekly_employee("0001", "SMITH")}, {earlier_ytd()});
    machine.write(kPay, "");
    run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F7>x" + kLeaveEntry);
    run(kToModify + "1<Enter>30<Enter><F7>x<F4>");
    EXPECT_EQ(machine.read(kBak), bak_fresh);
    EXPECT_EQ(machine.read(kPay), pay_fresh);
    EXPECT_EQ(money_at(bak_fresh, kGross, 2), pad(" 7175", 9));
}

TEST_F(PayrollEntry, ModifyEndedWithF4ChangesNothing) {
    install({weekly_employee("0001", "SMITH")});
    run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F7>x" + kLeaveEntry);
    const std::string bak = machine.read(kBak), pay = machine.read(kPay), wrk = machine.read(kWrk);
    auto result = run(kToModify + "1<Enter>99<F4><dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    // F4 on the form goes back to the reference prompt.
    EXPECT_TRUE(dumps[0].contains("Enter reference number of payroll record you wish to modify:"));
    EXPECT_EQ(machine.read(kBak), bak);
    EXPECT_EQ(machine.read(kPay), pay);
    EXPECT_EQ(machine.read(kWrk), wrk);
}

// Five entries written as the payroll run finds them; employee n's entry has gross 100 × n.
class FiveEntries : public PayrollEntry {
  protected:
    void SetUp() override {
        PayrollEntry::SetUp();
        std::vector<Values> employees;
        std::vector<std::string> ytd;
        for (int n = 1; n <= 5; ++n) {
            employees.push_back(
                weekly_employee("000" + std::to_string(n), "NAME" + std::to_string(n)));
            std::string record(458, ' ');
            put_money(record, kGross, 2, " " + std::to_string(500 * n));
            put_money(record, kGross, 5, " " + std::to_string(900 * n));
            ytd.push_back(record);
            entries += "000" + std::to_string(n) + entry_text({{1, " 40.00"}}) +
                       std::string(7, ' ') + nine_singles({100.0 * n, 0, 0, 0, 0, 0, 0, 0, 0});
        }
        install(employees, ytd, 5);
        machine.write(kPay, entries);
    }
    std::string entries;
};

TEST_F(FiveEntries, DeletingEntry2MovesTheLaterOnesDownAndSaysSo) {
    auto result = run(kToDelete + "<dump>2<Enter>Y<dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(2, 28, 27), "\xb3  REMOVE A PAYROLL ENTRY \xb3")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].trimmed(12), "Enter reference number of payroll record you wish to delete:");
    EXPECT_EQ(dumps[0].cursor_row, 12);
    EXPECT_EQ(dumps[0].cursor_column, 62);
    const std::string message = "PAYROLL ENTRY # 2 FOR EMPLOYEE # 0002 HAS BEEN DELETED.";
    EXPECT_EQ(dumps[1].text(23, 41 - static_cast<int>(message.size()) / 2,
                            static_cast<int>(message.size())),
              message)
        << dumps[1].text_block();

    const std::string pay = machine.read(kPay);
    ASSERT_EQ(pay.size(), 5 * 217u);
    for (int r : {1, 2, 3, 4}) {
        const int was = r == 1 ? 1 : r + 1;
        EXPECT_EQ(pay.substr(static_cast<std::size_t>(r - 1) * 217, 217),
                  entries.substr(static_cast<std::size_t>(was - 1) * 217, 217))
            << r;
    }
    EXPECT_EQ(machine.read(kKey).substr(12, 12), pad(" 4", 12));
    // Employee 2's gross lost the 200.00 of the entry in quarter 2 and the year; the others
    // are as they were.
    const std::string bak = machine.read(kBak);
    EXPECT_EQ(money_at(bak.substr(458, 458), kGross, 2), pad(" 800", 9));
    EXPECT_EQ(money_at(bak.substr(458, 458), kGross, 5), pad(" 1600", 9));
    EXPECT_EQ(money_at(bak.substr(0, 458), kGross, 2), pad(" 500", 9));
}

// The entry is shown before it goes: whose it is, its gross and net as stored (net = gross less
// the taxes, deductions, tips and meals), and which entries move down. Only Y deletes.
TEST_F(FiveEntries, ADeletionShowsTheEntryAndAsksFirst) {
    // Entry 3: gross 300.00, federal 30.00, FICA 22.53, state 6.00, SDI 2.70, deduction 1
    // 10.00, deduction 4 5.25, tips 12.50 and meals 4.00 typed on the form: net 207.02.
    const std::string third =
        "0003" + entry_text({{1, " 40.00"}, {13, "   12.50"}, {14, "    4.00"}}) +
        std::string(7, ' ') + nine_singles({300, 30, 22.53, 6, 2.7, 10, 0, 0, 5.25});
    entries.replace(2 * 217, 217, third);
    machine.write(kPay, entries);
    const std::string bak = machine.read(kBak), key = machine.read(kKey);

    auto result = run(kToDelete +
                      "3<Enter><dump>x<dump>N<dump>3<Enter><Esc><dump>5<Enter><dump>"
                      "<F4><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 5u);
    const ScreenDump& asked = dumps[0];
    EXPECT_EQ(asked.trimmed(15), "    REFERENCE # 3     EMPLOYEE # 0003     NAME: JOHN Q NAME3")
        << asked.text_block();
    EXPECT_EQ(asked.trimmed(17), "    GROSS PAY:    300.00        NET PAY:    207.02");
    EXPECT_EQ(asked.trimmed(19), "    ENTRIES # 4 TO # 5 WILL BECOME # 3 TO # 4");
    const std::string question = "DELETE THIS ENTRY (Y/N)? ";
    const int column = 41 - static_cast<int>(question.size()) / 2;
    EXPECT_EQ(asked.text(21, column, static_cast<int>(question.size()) + 1), question + "\xdb");
    EXPECT_EQ(asked.fg_at(21, column + static_cast<int>(question.size())), 11 + 16);
    EXPECT_FALSE(asked.cursor_visible);

    // Another key is no answer: a beep, the question stays.
    EXPECT_EQ(dumps[1].trimmed(15), asked.trimmed(15));
    EXPECT_GT(dumps[1].beeps, asked.beeps);

    // N and Esc go back to the prompt with nothing deleted and nothing said.
    for (const ScreenDump* back : {&dumps[2], &dumps[3]}) {
        EXPECT_EQ(back->trimmed(12), "Enter reference number of payroll record you wish to delete:")
            << back->text_block();
        EXPECT_EQ(back->trimmed(15), "");
        EXPECT_EQ(back->trimmed(23), "");
    }

    // The last entry: nothing moves.
    EXPECT_EQ(dumps[4].trimmed(15), "    REFERENCE # 5     EMPLOYEE # 0005     NAME: JOHN Q NAME5")
        << dumps[4].text_block();
    EXPECT_EQ(dumps[4].trimmed(17), "    GROSS PAY:    500.00        NET PAY:    500.00");
    EXPECT_EQ(dumps[4].trimmed(19), "");

    // F4 at the question keeps it too; every file as it was.
    EXPECT_EQ(machine.read(kPay), entries);
    EXPECT_EQ(machine.read(kBak), bak);
    EXPECT_EQ(machine.read(kKey), key);
}

TEST_F(FiveEntries, ReferenceZeroOrAboveTheCountIsInvalid) {
    for (const char* reference : {"0", "6"}) {
        auto result = run(kToModify + reference + "<Enter><dump><F4>");
        auto dumps = result.script_dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0].text(23, 25, 32), "INVALID PAYROLL REFERENCE NUMBER")
            << dumps[0].text_block();
        EXPECT_EQ(machine.read(kPay), entries);
    }
}

TEST_F(PayrollEntry, YesTwiceAddsTwoEntriesForEveryAutomaticCheckEmployee) {
    install({with(weekly_employee("0001", "ONE"), {{E::automatic_check, "Y"}}),
             weekly_employee("0002", "TWO"),
             with(weekly_employee("0003", "THREE"), {{E::automatic_check, "Y"}})});
    auto result = run(kToEnter + "<F4><dump>Y" + kToEnter + "<F4>y");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    // The question says what each answer does, and fits its row with the block after it.
    const std::string question =
        "Y adds an entry for every 'AUTOMATIC-CHECK' employee, N adds none (Y/N)?...";
    const int column = 4;  // 41 - 75 / 2, a half going up
    EXPECT_EQ(dumps[0].trimmed(16), std::string(column - 1, ' ') + question + "\xdb")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].fg_at(16, column + static_cast<int>(question.size())), 0 + 16);
    const std::string blank(213, ' ');
    EXPECT_EQ(machine.read(kPay),
              "0001" + blank + "0003" + blank + "0001" + blank + "0003" + blank);
    EXPECT_EQ(machine.read(kKey).substr(12, 12), pad(" 4", 12));
    // Nothing was posted.
    EXPECT_EQ(machine.read(kBak), std::string(3 * 458, ' '));
}

// --- a restart between entry and run ---------------------------------------------------------

std::string company_record() {
    std::string r = pad("PAT OWNER", 35) + pad("DEMO", 35) + pad("1 MAIN STREET", 35) +
                    pad("SACRAMENTO, CA 95814", 35) + "916" + "555" + "1234" + "W" +
                    pad("94-1234567", 15) + pad("123-4567-8", 15) + "03" + "4" + "00" + "1" +
                    pad("     UNION DUES", 15) + pad("      401K PLAN", 15) +
                    pad("           LOAN", 15) + pad("        UNIFORM", 15) + "C" + "015" +
                    std::string(27, ' ') + "018" + std::string(27, ' ');
    return r;
}

TEST_F(PayrollEntry, ARestartKeepsThePreparedPayrollForTheRun) {
    install({weekly_employee("0001", "ONE"),
             with(weekly_employee("0002", "TWO"),
                  {{E::deduction_3, "  30.00"}, {E::balance_3, "   50.00"}})});
    machine.write("C:\\PAY89\\000001.SET", company_record());
    run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F7>x2<Enter>" + kWeeklyKeys + "<F7>x" +
        kLeaveEntry);
    const std::string bak = machine.read(kBak), wrk = machine.read(kWrk);
    ASSERT_EQ(bak.substr(0, 458), weekly_example_ytd());
    ASSERT_EQ(wrk.substr(281 + 149, 8), pad(" 20", 8));  // balance 3: 50 − 30

    // The operator's next start: an empty block, the title box, SETUP loading the company.
    machine.install_recorder("C:\\PAY89", "BATCHRUN");
    machine.env.erase("KORVALDEN_BLOCK");
    auto restart = machine.run(kMain, "x<dump>" + kToRun + "<F7>");
    ASSERT_EQ(restart.exit_status, 0) << restart.error_output;
    ASSERT_EQ(restart.script_dumps().size(), 1u);
    EXPECT_TRUE(restart.script_dumps()[0].contains("MASTER MENU"));
    EXPECT_EQ(machine.read(kBak), bak);
    EXPECT_EQ(machine.read(kWrk), wrk);
    EXPECT_EQ(machine.read(kKey).substr(12, 6), " 2    ");
    EXPECT_EQ(restart.last().label, "hand-over BATCHRUN");
    EXPECT_EQ(machine.received("BATCHRUN")["valid"], "1");
}

TEST_F(PayrollEntry, WithNothingPendingTheStartRefreshesTheWorkingCopies) {
    install({weekly_employee("0001", "ONE")});
    machine.write("C:\\PAY89\\000001.SET", company_record());
    machine.write(kBak, weekly_example_ytd());
    machine.write(kWrk,
                  employee(with(weekly_employee("0001", "ONE"), {{E::pay_rate_1, "  12.00"}})));
    auto restart = machine.run(kMain, "x<Ctrl-S>");
    ASSERT_EQ(restart.exit_status, 0) << restart.error_output;
    EXPECT_EQ(machine.read(kBak), machine.read(kYtd));
    EXPECT_EQ(machine.read(kWrk), machine.read(kEmp));

    // Pending, with a working copy missing: that one is made, the other is kept.
    machine.write("C:\\PAY89\\000001.PND", "x");
    machine.write(kBak, weekly_example_ytd());
    ASSERT_EQ(::unlink(machine.host(kWrk).c_str()), 0);
    restart = machine.run(kMain, "x<Ctrl-S>");
    ASSERT_EQ(restart.exit_status, 0) << restart.error_output;
    EXPECT_EQ(machine.read(kBak), weekly_example_ytd());
    EXPECT_EQ(machine.read(kWrk), machine.read(kEmp));
}

// --- run the payroll -------------------------------------------------------------------------

class RunThePayroll : public PayrollEntry {
  protected:
    void SetUp() override {
        PayrollEntry::SetUp();
        install({weekly_employee("0001", "ONE")});
        machine.write(kKey, counters(1, 0, "00123"));
        machine.install_recorder("C:\\PAY89", "BATCHRUN");
    }
};

TEST_F(RunThePayroll, OffersTheNextCheckNumberAndHandsTheBlockToBatchrun) {
    auto result = run(kToRun + "<dump><Down><Down><Down>12311988<F7>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const ScreenDump& form = dumps[0];
    EXPECT_EQ(form.text(2, 27, 28), "\xb3   PROCESS PAYROLL DATA   \xb3") << form.text_block();
    EXPECT_EQ(form.trimmed(10), "        Enter check date:  06-15-1989");
    EXPECT_EQ(form.trimmed(11), "      Period ending date:  06-15-1989");
    EXPECT_EQ(form.trimmed(12), "        Starting check #:  00124");
    EXPECT_EQ(form.trimmed(25), "                       F7: Process Data  F4: Abandon Entry");
    EXPECT_EQ(form.cursor_row, 10);
    EXPECT_EQ(form.cursor_column, 28);
    EXPECT_EQ(result.last().label, "hand-over BATCHRUN");
    common::CommonBlock got = machine.received_block("BATCHRUN");
    EXPECT_EQ(got.period_from, "06-15-1989");
    EXPECT_EQ(got.period_to, "12-31-1988");  // any year check_dates accepts
    EXPECT_EQ(got.check_number, "00124");
    EXPECT_EQ(got.function_code, 0);
    common::CommonBlock expected = block;
    expected.period_from = got.period_from;
    expected.period_to = got.period_to;
    expected.check_number = got.check_number;
    EXPECT_EQ(got, expected);
}

TEST_F(RunThePayroll, RefusesACheckYearOtherThan1989) {
    auto result = run(kToRun + "<Down><Down>1990<F7><dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].text(23, 30, 23), "CHECK YEAR MUST BE 1989") << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_row, 10);
    EXPECT_EQ(dumps[0].cursor_column, 34);
    EXPECT_TRUE(machine.received("BATCHRUN").empty());
}

TEST_F(RunThePayroll, ABadDayAndCheckNumberZeroShowBothMessagesTheCursorEndsInField7) {
    auto result = run(kToRun + "0230<Down><Down><Down><Down>0<F7><dump><F4>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].beeps, 2);
    EXPECT_EQ(dumps[0].text(23, 27, 29), "CHECK NUMBER MUST BE POSITIVE") << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_row, 12);
    EXPECT_EQ(dumps[0].cursor_column, 28);
    EXPECT_TRUE(machine.received("BATCHRUN").empty());
}

}  // namespace
