// The "why is the tax this much?" panel: its figures for the 1989 worked checks, each check's own
// amounts in its totals, the rows of a fixed, typed or form-1099 amount, and the screen given
// back as it was.
#include "main/why_tax.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/print_mask.h"
#include "platform/console_headless.h"
#include "platform/keys.h"
#include "tests/unit/pay_examples.h"

namespace {

using namespace pay_examples;

struct Rig {
    Rig()
        : console("TEST", platform::DateTime{}, "",
                  [this]() -> int {
                      if (pos >= script.size()) return -1;
                      return static_cast<unsigned char>(script[pos++]);
                  }),
          disk(platform::DriveMap{}),
          kit(console, disk, block, common::KitVariant::main_program()) {
        kit.choose_colours();
    }
    std::string text(int row, int column, int length) const {
        return console.screen().text_at(row, column, length);
    }
    // The panel of a worked check, drawn.
    void draw(const Example& example) {
        const Traced t = traced(example);
        taly::draw_why_tax(kit, taly::ShownCheck{true, t.pay, t.trace, t.employee});
    }

    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    platform::HostDisk disk;
    common::CommonBlock block;
    common::Kit kit;
};

std::string figure(double amount) {
    return " " + common::print_using("######.##", {amount});
}

// The weekly single check whole: 475 − 38.46 = 436.54 in the 28 % bracket, 69.94; the state on
// 22734 a year at 8 %, 917.58 ÷ 52 = 17.65 less the credit 1.00.
TEST(WhyTax, TheWeeklyCheckWholeScreen) {
    Rig rig;
    rig.draw(worked_examples()[0]);
    EXPECT_EQ(rig.text(4, 1, 66),
              "EMP # 0012  JOHN Q SMITH  SINGLE-01  WEEKLY, 52 PAY PERIODS A YEAR");
    // Rows 5 to 24: the income taxes, the rule in column 40, the limited taxes.
    const std::pair<std::string, std::string> expected[] = {
        {"INCOME TAXES          FEDERAL     STATE", "LIMITED TAXES             FICA       SDI"},
        {"Gross pay              475.00    475.00", "Gross pay               475.00    475.00"},
        {"Less 401(k)              0.00      0.00", "Less meals                0.00          "},
        {"Wages subject          475.00    475.00", "Wages subject           475.00    475.00"},
        {"Less 1 allowance        38.46          ", "Rate %                    7.51      0.90"},
        {"Annualised x 52                24700.00", "Tax at the rate          35.67      4.27"},
        {"Less std deduction              1966.00", "Typed on the entry                      "},
        {"Wages for the table    436.54  22734.00", "Wage limit            48000.00  21900.00"},
        {"Bracket over           378.00  19822.00", "Most withheld a year   3604.80    197.10"},
        {"Bracket up to          885.00  25052.00", "Withheld this year        0.00      0.00"},
        {"Rate %                  28.00      8.00", "Left under the limit   3604.80    197.10"},
        {"Plus constant          -52.29   -901.14", "THIS CHECK               35.67      4.27"},
        {"Tax for the year                 917.58", "WAGE BASES                FUTA       SUI"},
        {"Tax for the period      69.94     17.65", "Wages subject           475.00    475.00"},
        {"Less 1 credit                      1.00", "Wage base              7000.00   7000.00"},
        {"Tax by the table        69.94     16.65", "Counted this year         0.00      0.00"},
        {"Added by employee        0.00      0.00", "Left under the base    7000.00   7000.00"},
        {"Fixed amount                           ", "TAXABLE THIS CHECK      475.00    475.00"},
        {"Typed on the entry                     ", "                                        "},
        {"THIS CHECK              69.94     16.65", "                                        "},
    };
    for (int row = 5; row <= 24; ++row) {
        const auto& [left, right] = expected[row - 5];
        EXPECT_EQ(rig.console.screen().row_bytes(row), left + "\xb3" + right) << "row " << row;
    }
    EXPECT_EQ(rig.text(2, 26, 31), "\xb3  WHY IS THE TAX THIS MUCH?  \xb3");
    EXPECT_EQ(rig.console.screen().row_bytes(25).find("Press any key to return to the form"), 23u);
    EXPECT_FALSE(rig.console.screen().cursor_visible());
}

// For every worked check the totals rows are the check's own figures, and the chain shows the
// figures that differ from the weekly check: the married table and deduction, the FICA left
// under its maximum, the 401(k) off the income taxes' wages only.
TEST(WhyTax, EachWorkedCheckShowsItsOwnFigures) {
    struct Case {
        std::vector<std::pair<int, std::string>> left;   // row, columns 1-39
        std::vector<std::pair<int, std::string>> right;  // row, columns 41-80
    };
    const Case cases[] = {
        {{}, {}},
        {{{9, "Less 2 allowances      153.84          "},
          {10, "Annualised x 26                41600.00"},
          {11, "Less std deduction              3932.00"},
          {12, "Wages for the table   1446.16  37668.00"},
          {13, "Bracket over          1313.00  28556.00"},
          {19, "Less 2 credits                     4.00"}},
         {{9, "Rate %                    7.51      0.90"}}},
        {{},
         {{14, "Withheld this year     3600.00    100.00"},
          {15, "Left under the limit      4.80     97.10"},
          {16, "THIS CHECK                4.80      4.27"},
          {20, "Counted this year      7000.00   7000.00"},
          {21, "Left under the base       0.00      0.00"},
          {22, "TAXABLE THIS CHECK        0.00      0.00"}}},
        {{{7, "Less 401(k)             50.00     50.00"},
          {8, "Wages subject          950.00    950.00"},
          {14, "Bracket up to         2028.00  NO LIMIT"}},
         {{8, "Wages subject          1000.00   1000.00"}}},
    };
    const std::vector<Example> examples = worked_examples();
    for (std::size_t i = 0; i < examples.size(); ++i) {
        SCOPED_TRACE(examples[i].what);
        Rig rig;
        rig.draw(examples[i]);
        const Traced t = traced(examples[i]);
        EXPECT_EQ(rig.text(24, 20, 20), figure(t.pay.federal_tax) + figure(t.pay.state_tax));
        EXPECT_EQ(rig.text(16, 61, 20), figure(t.pay.fica) + figure(t.pay.sdi));
        EXPECT_EQ(rig.text(22, 61, 20), figure(t.pay.futa_wages) + figure(t.pay.sui_wages));
        EXPECT_EQ(rig.text(6, 20, 10), figure(t.pay.gross));
        for (const auto& [row, text] : cases[i].left) EXPECT_EQ(rig.text(row, 1, 39), text) << row;
        for (const auto& [row, text] : cases[i].right)
            EXPECT_EQ(rig.text(row, 41, 40), text) << row;
    }
    // The check over the FICA limit says so under the limited taxes.
    Rig over;
    over.draw(examples[2]);
    EXPECT_EQ(over.text(23, 42, 39), "ANNUAL LIMIT REACHED: FICA FUTA SUI    ");
    EXPECT_EQ(over.text(24, 42, 39), "THE CHECK TAKES ONLY WHAT WAS LEFT     ");
}

// A fixed amount leaves the table's rows empty; a typed one shows beside the table it replaced;
// a form-1099 payee's panel says why nothing is withheld; an exempt FICA and SDI show so.
TEST(WhyTax, FixedTypedExemptAndFormPayeeRows) {
    auto panel = [](EmployeeFields fields, const entry::Texts& values) {
        auto rig = std::make_unique<Rig>();
        rig->draw(Example{"", employee(fields), values, {}, company()});
        return rig;
    };
    const entry::Texts forty = make_entry({{entry::reg_hours_1, "40"}});

    auto fixed = panel({{emp::fixed_federal_tax, "25.00"}}, forty);
    for (int row : {9, 12, 13, 14, 15, 16, 18, 20, 21})
        EXPECT_EQ(fixed->text(row, 20, 10), std::string(10, ' ')) << row;
    EXPECT_EQ(fixed->text(22, 1, 29), "Fixed amount            25.00");
    EXPECT_EQ(fixed->text(24, 1, 29), "THIS CHECK              25.00");

    auto typed = panel({}, make_entry({{entry::reg_hours_1, "40"},
                                       {entry::state_override, "2.00"},
                                       {entry::sdi_override, "0.50"}}));
    EXPECT_EQ(typed->text(20, 30, 10), "     11.03");  // the table's amount, replaced
    EXPECT_EQ(typed->text(23, 1, 39), "Typed on the entry                 2.00");
    EXPECT_EQ(typed->text(24, 30, 10), "      2.00");
    EXPECT_EQ(typed->text(9, 71, 10), std::string(10, ' '));  // no rate used
    EXPECT_EQ(typed->text(11, 41, 40), "Typed on the entry                  0.50");

    auto payee = panel({{emp::form_1099, "1"}}, forty);
    EXPECT_EQ(payee->text(23, 42, 36), "FORM-1099 PAYEE: NOTHING IS WITHHELD");
    EXPECT_EQ(payee->text(24, 1, 39), "THIS CHECK               0.00      0.00");
    EXPECT_EQ(payee->text(18, 61, 20), "   NOT DUE   NOT DUE");

    auto exempt = panel({{emp::withhold_fica, "N"}, {emp::withhold_sdi, "N"}}, forty);
    EXPECT_EQ(exempt->text(9, 61, 20), "    EXEMPT    EXEMPT");
    EXPECT_EQ(exempt->text(16, 61, 20), "      0.00      0.00");
}

// Any key gives back every cell, the cursor and the colour; the key is the panel's. Before F7
// has calculated a check F1 only beeps.
TEST(WhyTax, AnyKeyGivesTheScreenBackAsItWas) {
    Rig rig;
    rig.kit.highlight();
    rig.kit.print_at(7, 71, "  900.00");
    rig.kit.locate(7, 73);
    rig.kit.show_cursor(true);
    const platform::Screen before = rig.console.screen();
    const Traced t = traced(worked_examples()[0]);
    rig.script = "x<F7>";
    taly::show_why_tax(rig.kit, taly::ShownCheck{true, t.pay, t.trace, t.employee});
    EXPECT_TRUE(rig.console.screen() == before);
    EXPECT_EQ(rig.kit.last_key, "x");
    rig.kit.wait_key();
    EXPECT_EQ(rig.kit.last_key, platform::keys::kF7);

    const int beeps = rig.console.beeps();
    taly::show_why_tax(rig.kit, taly::ShownCheck{});
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    EXPECT_TRUE(rig.console.screen() == before);
}

}  // namespace
