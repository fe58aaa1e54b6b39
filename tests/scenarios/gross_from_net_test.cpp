// Compute gross from net through the real 1989TALY, headless: the form, its refusals on row 23,
// the search's last line and the table of gross, taxes and net, and the way back to the menu.
#include "payroll/gross_from_net.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/common_block.h"
#include "common/money.h"
#include "platform/process.h"
#include "tests/scenarios/harness.h"

namespace {

using scenario::Machine;
using scenario::ScreenDump;

constexpr const char* kMain = "C:\\PAY89\\1989TALY";

std::string two_decimals(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%9.2f", common::round_cents(x));
    return text;
}

// Cents of a "######.##" cell as the screen shows it.
long long cents_of(const std::string& cell) {
    return common::whole_cents(common::basic_val(cell));
}

class GrossFromNetScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        machine.write("C:\\PAY89\\000001.KEY", std::string(48, ' '));
        machine.give_block(scenario::loaded_block());
    }
    // Opens the calculator with Ctrl+G, types `keys`, dumps, strikes a key and dumps the menu.
    std::vector<ScreenDump> calculate(const std::string& keys) {
        auto run = machine.run(kMain, "<Ctrl-G>" + keys + "<dump>x<dump><Ctrl-S>");
        EXPECT_EQ(run.exit_status, 0) << run.error_output;
        return run.script_dumps();
    }
    // The table row 20 a search result gives.
    static std::string table_row(const payroll::GrossFromNet& r) {
        std::string row = "        ";
        for (double x : {r.gross, r.federal_tax, r.fica, r.state_tax, r.sdi, r.net_pay})
            row += " " + two_decimals(x);
        return row;
    }
    Machine machine;
};

TEST_F(GrossFromNetScreen, FormIsDrawnWithTheCompanyFrequency) {
    auto run = machine.run(kMain, "<Ctrl-G><dump><F4><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& form = dumps[0];
    EXPECT_EQ(form.text(2, 27, 28), "\xb3   COMPUTE NET TO GROSS   \xb3") << form.text_block();
    EXPECT_EQ(form.trimmed(10), "           Enter net to pay:");
    EXPECT_EQ(form.trimmed(11), "   Marital status (M/S/H/E):");
    EXPECT_EQ(form.trimmed(12), "       Number of exemptions:");
    EXPECT_EQ(form.trimmed(13), "Pay frequency (D/W/B/S/M/A):   W");
    EXPECT_EQ(form.text(25, 24, 35), "F7: Process Data  F4: Abandon Entry");
    // The net field is being edited.
    EXPECT_EQ(form.bg_at(10, 31), 11);
    EXPECT_EQ(form.cursor_row, 10);
    EXPECT_EQ(form.cursor_column, 31);
    // F4: back to the master menu.
    EXPECT_EQ(dumps[1].text(2, 27, 28), "\xb3       MASTER MENU        \xb3");
}

TEST_F(GrossFromNetScreen, NetZeroEndsAfterOneIterationWithEveryAmountZero) {
    auto dumps = calculate("0<Enter>S<F7>");
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& result = dumps[0];
    EXPECT_EQ(result.text(16, 14, 52), "CALCULATIONS:   1) GROSS      0.00 --> NET      0.00")
        << result.text_block();
    EXPECT_EQ(result.trimmed(18),
              "           GROSS    F/W TAX    FICA     S/W TAX     SDI     NET PAY");
    EXPECT_EQ(result.trimmed(19),
              "         --------- --------- --------- --------- --------- ---------");
    EXPECT_EQ(result.trimmed(20),
              "              0.00      0.00      0.00      0.00      0.00      0.00");
    EXPECT_EQ(result.text(22, 27, 29), "STRIKE ANY KEY WHEN READY...\xdb");
    EXPECT_EQ(result.text(23, 6, 70),
              "NOTE:  IF YOU ARE GOING TO USE THESE FIGURES, ENTER THEM AS OVERRIDES.");
    // The block and the note in the reversed normal colours, blinking.
    EXPECT_EQ(result.fg_at(22, 55), 16);
    EXPECT_EQ(result.bg_at(22, 55), 11);
    EXPECT_EQ(result.fg_at(23, 6), 16);
    EXPECT_EQ(result.bg_at(23, 6), 11);
    EXPECT_EQ(result.fg_at(22, 27), 11);
    EXPECT_FALSE(result.cursor_visible);
    EXPECT_EQ(dumps[1].text(2, 27, 28), "\xb3       MASTER MENU        \xb3");
}

TEST_F(GrossFromNetScreen, WeeklySingleOneExemptionShowsTheSearchResultThatAddsUp) {
    auto dumps = calculate("300<Enter>S1<F7>");
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& result = dumps[0];
    payroll::GrossFromNet expected = payroll::gross_from_net_search(300.0, 'S', 1, 'W');
    char line[80];
    std::snprintf(line, sizeof line, "CALCULATIONS: %3d) GROSS %s --> NET %s", expected.iterations,
                  two_decimals(expected.gross).c_str(), two_decimals(300).c_str());
    EXPECT_EQ(result.text(16, 14, 52), line) << result.text_block();
    EXPECT_EQ(result.text(20, 1, 68), table_row(expected));
    // Gross about 394, and the columns as shown satisfy gross − taxes = net to the cent.
    long long gross = cents_of(result.text(20, 10, 9));
    EXPECT_GT(gross, 39000);
    EXPECT_LT(gross, 40000);
    long long net = gross;
    for (int column : {20, 30, 40, 50}) net -= cents_of(result.text(20, column, 9));
    EXPECT_EQ(net, 30000);
    EXPECT_EQ(result.text(20, 60, 9), "   300.00");
}

TEST_F(GrossFromNetScreen, ExemptStatusWithholdsNoIncomeTax) {
    auto dumps = calculate("500<Enter>E<F7>");
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& result = dumps[0];
    payroll::GrossFromNet expected = payroll::gross_from_net_search(500.0, 'E', 0, 'W');
    EXPECT_EQ(result.text(20, 1, 68), table_row(expected)) << result.text_block();
    EXPECT_EQ(result.text(20, 20, 9), "     0.00");  // F/W TAX
    EXPECT_EQ(result.text(20, 40, 9), "     0.00");  // S/W TAX
    EXPECT_NE(result.text(20, 30, 9), "     0.00");  // FICA on the gross found
    EXPECT_NE(result.text(20, 50, 9), "     0.00");  // SDI
}

struct RefusalCase {
    const char* name;
    std::string keys;
    const char* message;
    int row, column;  // where the cursor goes
};

class GrossFromNetRefusal : public GrossFromNetScreen,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GrossFromNetRefusal, ShowsItsMessageOnRow23AndEditsTheFieldAgain) {
    const RefusalCase& c = GetParam();
    auto run = machine.run(kMain, "<Ctrl-G>" + c.keys + "<F7><dump><F4><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& refused = dumps[0];
    std::string message = c.message;
    std::string row = refused.trimmed(23);
    EXPECT_EQ(row.substr(row.find_first_not_of(' ')), message) << refused.text_block();
    EXPECT_EQ(refused.fg_at(23, static_cast<int>(row.find_first_not_of(' ')) + 1), 11 + 16);
    EXPECT_EQ(refused.cursor_row, c.row);
    EXPECT_EQ(refused.cursor_column, c.column);
    EXPECT_EQ(refused.trimmed(16), "");  // nothing calculated
    EXPECT_EQ(dumps[1].text(2, 27, 28), "\xb3       MASTER MENU        \xb3");
}

INSTANTIATE_TEST_SUITE_P(
    GrossFromNetScreen, GrossFromNetRefusal,
    ::testing::Values(
        RefusalCase{"FrequencyD", "300<Enter>S1<Enter>D", "INVALID PAY FREQUENCY", 13, 32},
        RefusalCase{"NegativeNet", "-5<Enter>S", "NET MUST BE GREATER THAN 0", 10, 31},
        RefusalCase{"StatusX", "300<Enter>X", "INVALID EXEMPTION STATUS", 11, 32},
        RefusalCase{"BlankStatus", "300", "INVALID EXEMPTION STATUS", 11, 32},
        RefusalCase{"NegativeExemptions", "300<Enter>S-1", "EXEMPTIONS MUST BE GREATER THAN 0", 12,
                    31}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(GrossFromNetScreen, ARefusedEntryCorrectedIsCalculated) {
    auto dumps = calculate("300<Enter>S1<Enter>D<F7>W<F7>");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(20, 60, 9), "   300.00") << dumps[0].text_block();
    EXPECT_EQ(dumps[0].trimmed(23).find("INVALID"), std::string::npos);
}

}  // namespace
