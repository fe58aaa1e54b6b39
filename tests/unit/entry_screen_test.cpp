// The entry screen pieces in the pre-paid check's form (the payroll entry form is driven through
// the real program in tests/scenarios/payroll_entry_test.cpp): its title and function keys, F2
// not ending the form, the shortcuts, the two validation messages, the result display.
#include "main/entry_screen.h"

#include <gtest/gtest.h>

#include "common/emp_layout.h"
#include "platform/console_headless.h"

namespace {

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
        block.deduction_names = {"     UNION DUES", "      401K PLAN", "           LOAN",
                                 "        UNIFORM"};
    }
    common::FormResult edit(common::FormEditor& form, std::string keys, int start_field = 1) {
        script = std::move(keys);
        pos = 0;
        form.go_to_field(start_field);
        return form.edit();
    }
    std::string text(int row, int column, int length) const {
        return console.screen().text_at(row, column, length);
    }

    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    platform::HostDisk disk;
    common::CommonBlock block;
    common::Kit kit;
};

const std::string kF2 = "<F2>";
const std::string kF4 = "<F4>";
const std::string kF7 = "<F7>";

TEST(EntryScreen, PrePayFormHasItsTitleAndEndsOnlyWithF7OrF4) {
    Rig rig;
    taly::draw_entry_screen(rig.kit, taly::EntryScreen::kPrePay);
    common::FormEditor form = taly::set_entry_fields(rig.kit, taly::EntryKeys::kProcessOrAbandon);
    EXPECT_EQ(form.message_row(), 4);
    EXPECT_EQ(rig.text(2, 28, 26), "  PRE-PAY OR TERMINATION  ");
    EXPECT_EQ(rig.text(25, 23, 36), "F7: Process Data   F4: Abandon Entry");
    EXPECT_EQ(form.field_count(), 27);
    // F2 is refused with a beep; "*" goes to field 12, "/" to field 19.
    EXPECT_EQ(rig.edit(form, kF2 + "*" + kF7), common::FormResult::kProcess);
    EXPECT_EQ(form.current_field(), taly::kBonusBaseField);
    EXPECT_EQ(rig.edit(form, "/" + kF4), common::FormResult::kAbandon);
    EXPECT_EQ(form.current_field(), taly::kGrossOverrideField);

    common::FormEditor with_f2 =
        taly::set_entry_fields(rig.kit, taly::EntryKeys::kProcessAbandonOrEdit);
    EXPECT_EQ(rig.edit(with_f2, kF2), common::FormResult::kEdit);
}

TEST(EntryScreen, ValidationInItsOrder) {
    struct Case {
        char frequency;
        char vac_term;
        std::string message;  // empty: accepted
        int field;
    };
    const Case cases[] = {
        {'X', 'Q', "INVALID PAY FREQUENCY", 15},
        {'D', 'Q', "MUST BE EITHER VACATION OR TERMINATION CHECK", 18},
        {' ', 'T', "", 1},
        {'A', 'V', "", 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        taly::draw_entry_screen(rig.kit, taly::EntryScreen::kEnter);
        common::FormEditor form = taly::set_entry_fields(rig.kit);
        form.set_value(taly::kAltFrequencyField, std::string(1, c.frequency));
        form.set_value(taly::kVacTermField, std::string(1, c.vac_term));
        EXPECT_EQ(taly::validate_entry(form), c.message.empty()) << c.frequency << c.vac_term;
        EXPECT_EQ(form.current_field(), c.field);
        if (!c.message.empty()) {
            EXPECT_TRUE(rig.console.screen().row_bytes(4).find(c.message) != std::string::npos);
        }
    }
}

TEST(EntryScreen, ResultOverTheOverrideColumn) {
    Rig rig;
    taly::draw_entry_screen(rig.kit, taly::EntryScreen::kModify);
    common::FormEditor form = taly::set_entry_fields(rig.kit);
    EXPECT_EQ(rig.text(2, 28, 26), "   MODIFY PAYROLL DATA    ");
    form.set_value(taly::kFederalOverrideField, "  150.00");  // typed
    form.set_value(taly::kDeduction3OverrideField, "   5.00");
    payroll::PayResult pay;
    pay.gross = 1234.5;
    pay.federal_tax = 150;
    pay.fica = 92.71;
    pay.state_tax = 40.1;
    pay.sdi = 11.11;
    pay.pay_deduction = {10, 0, 5, 70.225};
    pay.net_pay = -12.5;
    taly::show_pay_result(form, pay);
    EXPECT_EQ(rig.text(7, 47, 32), "             Gross Pay:  1234.50");
    EXPECT_EQ(rig.text(8, 47, 32), "Federal Tax (OVERRIDE):   150.00");
    EXPECT_EQ(rig.text(11, 47, 32), "            Disability:    11.11");
    EXPECT_EQ(rig.text(12, 42, 37), "                 UNION DUES:    10.00");
    EXPECT_EQ(rig.text(14, 59, 20), "(OVERRIDE):     5.00");
    EXPECT_EQ(rig.text(15, 42, 37), "                    UNIFORM:    70.23");
    EXPECT_EQ(rig.text(16, 62, 17), "Net Pay:   -12.50");
    EXPECT_EQ(rig.console.screen().at(16, 62).colour.fg, rig.kit.roles.normal_fg + 16);
}

}  // namespace
