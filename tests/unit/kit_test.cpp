// The screen kit: the form editor driven by key scripts on the headless console, the date
// check, centring, the lightbar.
#include "common/kit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/money.h"
#include "common/print_mask.h"
#include "platform/console_headless.h"

namespace {

using common::FieldDef;
using common::FieldKind;
using common::FormResult;
using common::Kit;
using common::KitVariant;

// A kit over a headless console whose keys come from a script string. Every script must end
// the form (F7/F4), since running out of keys ends the process.
struct Rig {
    explicit Rig(KitVariant variant = KitVariant::main_program())
        : console("TEST", platform::DateTime{}, "",
                  [this]() -> int {
                      if (pos >= script.size()) return -1;
                      return static_cast<unsigned char>(script[pos++]);
                  }),
          disk(platform::DriveMap{}),
          kit(console, disk, block, variant) {
        kit.choose_colours();
    }

    FormResult edit(std::string keys, int start_field = 1) {
        script = std::move(keys);
        pos = 0;
        kit.current_field = kit.next_field = start_field;
        kit.cursor_pos = 1;
        return kit.edit_form();
    }

    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    platform::HostDisk disk;
    common::CommonBlock block;
    Kit kit;
};

constexpr FieldDef kMoney7[] = {{5, 10, 7, FieldKind::kMoney}, {6, 10, 4, FieldKind::kYear}};

struct NormaliseCase {
    FieldKind kind;
    int width;
    const char* typed;
    const char* after_leaving;
};

class Normalising : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalising, LeavingTheFieldNormalisesIt) {
    const NormaliseCase& c = GetParam();
    Rig rig;
    const FieldDef defs[] = {{5, 10, c.width, c.kind}, {6, 10, 1, FieldKind::kText}};
    rig.kit.set_form(defs);
    EXPECT_EQ(rig.edit(std::string(c.typed) + "<Down><F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), c.after_leaving);
    // What the screen shows is what the field holds.
    EXPECT_EQ(rig.console.screen().text_at(5, 10, c.width), c.after_leaving);
}

INSTANTIATE_TEST_SUITE_P(Kit, Normalising,
                         ::testing::Values(NormaliseCase{FieldKind::kMoney, 7, "12", "  12.00"},
                                           NormaliseCase{FieldKind::kMoney, 7, "12.", "  12.00"},
                                           NormaliseCase{FieldKind::kMoney, 7, "12.5", "  12.50"},
                                           NormaliseCase{FieldKind::kMoney, 7, "1234567",
                                                         "4567.00"},
                                           NormaliseCase{FieldKind::kMoney, 7, "12.345", " 12.345"},
                                           NormaliseCase{FieldKind::kMoney, 6, "8", "  8.00"},
                                           NormaliseCase{FieldKind::kYear, 4, "5", "19 5"},
                                           NormaliseCase{FieldKind::kYear, 4, "89", "1989"},
                                           NormaliseCase{FieldKind::kYear, 4, "1990", "1990"},
                                           NormaliseCase{FieldKind::kMonth, 2, "7", "07"},
                                           NormaliseCase{FieldKind::kDay, 2, "3", "03"},
                                           NormaliseCase{FieldKind::kNumber, 5, "12", "   12"},
                                           NormaliseCase{FieldKind::kText, 5, "ab", "AB   "}));

TEST(Kit, F7DoesNotNormaliseTheFieldItEndsIn) {
    Rig rig;
    rig.kit.set_form(kMoney7);
    EXPECT_EQ(rig.edit("12<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "12     ");
}

TEST(Kit, YearConfirmedWithF7InTheFieldFailsTheDateCheck) {
    Rig rig;
    const FieldDef defs[] = {
        {5, 10, 2, FieldKind::kMonth}, {5, 13, 2, FieldKind::kDay}, {5, 16, 4, FieldKind::kYear}};
    rig.kit.set_form(defs);
    rig.kit.message_row = 23;
    EXPECT_EQ(rig.edit("0101"
                       "89<F7>"),
              FormResult::kProcess);
    rig.kit.check_dates();
    EXPECT_TRUE(rig.kit.validation_failed);
    EXPECT_EQ(rig.kit.current_field, 3);
    EXPECT_EQ(rig.console.screen().text_at(23, 28, 26), "INVALID YEAR - ENTER AGAIN");

    // Moving off the year first makes it 1989 and the date passes.
    EXPECT_EQ(rig.edit("89<Up><F7>", 3), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(3), "1989");
    rig.kit.check_dates();
    EXPECT_FALSE(rig.kit.validation_failed);
}

TEST(Kit, TypingThroughTheLastFieldRunsOnToFieldOne) {
    Rig rig;
    const FieldDef defs[] = {{5, 10, 2, FieldKind::kText}, {6, 10, 2, FieldKind::kText}};
    rig.kit.set_form(defs);
    EXPECT_EQ(rig.edit("ABCDE<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "EB");
    EXPECT_EQ(rig.kit.value(2), "CD");
    EXPECT_EQ(rig.kit.current_field, 1);
}

TEST(Kit, DelOnTheLastPositionBeepsAndKeepsTheCharacter) {
    Rig rig;
    const FieldDef defs[] = {{5, 10, 3, FieldKind::kText}, {6, 10, 2, FieldKind::kText}};
    rig.kit.set_form(defs);
    rig.kit.set_value(1, "ABC");
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit("<End><Del><F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "ABC");
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    // Before the last position it deletes and closes up.
    EXPECT_EQ(rig.edit("<Del><F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "BC ");
}

struct CharacterCase {
    FieldKind kind;
    const char* typed;
    const char* stored;  // the 3-character value after typing
    int beeps;
};

class Characters : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(Characters, AreAcceptedOrRefusedInTheirOrder) {
    const CharacterCase& c = GetParam();
    Rig rig;
    const FieldDef defs[] = {{5, 10, 3, c.kind}, {6, 10, 3, FieldKind::kText}};
    rig.kit.set_form(defs);
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit(std::string(c.typed) + "<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), c.stored);
    EXPECT_EQ(rig.console.beeps() - beeps, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Kit, Characters,
                         ::testing::Values(CharacterCase{FieldKind::kText, "a-b", "A-B", 0},
                                           CharacterCase{FieldKind::kText, "#&'", "#&'", 0},
                                           CharacterCase{FieldKind::kText, ":@[", "   ", 3},
                                           CharacterCase{FieldKind::kText, "*+", "   ", 2},
                                           CharacterCase{FieldKind::kYesNo, "y", "Y  ", 0},
                                           CharacterCase{FieldKind::kYesNo, "#", "#  ", 0},
                                           CharacterCase{FieldKind::kYesNo, "x1", "   ", 2},
                                           CharacterCase{FieldKind::kMoney, "#-", "#- ", 0},
                                           CharacterCase{FieldKind::kMoney, "A", "   ", 1},
                                           CharacterCase{FieldKind::kNumber, "1/", "1/ ", 0},
                                           CharacterCase{FieldKind::kText, "<#200>", "   ", 1}));

TEST(Kit, InsertModeShiftsAndCarriesFromFormToForm) {
    Rig rig;
    const FieldDef defs[] = {{5, 10, 4, FieldKind::kText}, {6, 10, 2, FieldKind::kText}};
    rig.kit.set_form(defs);
    EXPECT_EQ(rig.edit("ACD<Home><Right><Ins>B<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "ABCD");
    EXPECT_TRUE(rig.kit.insert_mode);
    rig.kit.set_form(defs);
    rig.kit.set_value(1, "XY");
    EXPECT_EQ(rig.edit("Z<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "ZXY ");
}

TEST(Kit, MovementKeys) {
    Rig rig;
    const FieldDef defs[] = {
        {5, 10, 8, FieldKind::kText}, {6, 10, 3, FieldKind::kText}, {7, 10, 3, FieldKind::kText}};
    rig.kit.set_form(defs);
    // Tab moves 5 when 5 positions remain; Left at position 1 goes to the last position of the
    // previous field (wrapping); Right at the last position to the next field.
    EXPECT_EQ(rig.edit("<Tab>X<Tab>Y<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "     XY ");
    EXPECT_EQ(rig.edit("<Left>Q<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(3), "  Q");
    EXPECT_EQ(rig.kit.current_field, 1);  // Q was typed in the last position: on to field 1
    EXPECT_EQ(rig.edit("<Up><Up>R<F4>"), FormResult::kAbandon);
    EXPECT_EQ(rig.kit.value(2), "R  ");
    EXPECT_EQ(rig.edit("<Esc><F7>", 2), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(2), "   ");
    EXPECT_EQ(rig.edit("<BS>S<F7>", 2), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "     XYS");
}

TEST(Kit, F2OnlyOnAFormThatEndsWithIt) {
    Rig rig;
    rig.kit.set_form(kMoney7);
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit("<F2><F4>"), FormResult::kAbandon);
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    rig.kit.set_form(common::Form{kMoney7, {}, common::kProcessAbandonOrEdit});
    EXPECT_EQ(rig.edit("<F2>"), FormResult::kEdit);
}

TEST(Kit, EnterEndsAOneFieldForm) {
    Rig rig;
    const FieldDef defs[] = {{10, 54, 15, FieldKind::kText}};
    rig.kit.set_form(defs);
    EXPECT_EQ(rig.edit("smith<Enter>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(1), "SMITH          ");
}

TEST(Kit, JumpKeysBelongToTheirFormNotToItsFieldCount) {
    Rig rig;
    FieldDef defs[27];
    for (int i = 0; i < 27; ++i) defs[i] = {5 + i % 12, 20 + 20 * (i / 12), 6, FieldKind::kMoney};
    const common::JumpKey jumps[] = {{'*', 12}, {'/', 19}};
    rig.kit.set_form(common::Form{defs, jumps});
    EXPECT_EQ(rig.edit("*5/7<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.kit.value(12), "  5.00");  // left for field 19: normalised
    EXPECT_EQ(rig.kit.value(19), "7     ");

    // Another form of 27 fields has no jump keys: "*" is refused and "/" is a typed character.
    rig.kit.set_form(defs);
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit("*/<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    EXPECT_EQ(rig.kit.current_field, 1);
    EXPECT_EQ(rig.kit.value(1), "/     ");
}

TEST(Kit, AFieldLeftHookKeepsAPanelUpToDate) {
    // A running total of the two amounts, redrawn at row 20 whenever a field is left.
    Rig rig;
    rig.kit.set_form(kMoney7);
    std::vector<int> left;
    common::FormHooks hooks;
    hooks.field_left = [&](int i) {
        left.push_back(i);
        rig.kit.normal();
        rig.kit.print_at(
            20, 1,
            common::print_using("TOTAL ####.##", {common::basic_val(rig.kit.value(1)) +
                                                  common::basic_val(rig.kit.value(2))}));
    };
    rig.script = "12.5<Down>89<Down>3<F7>";
    rig.pos = 0;
    rig.kit.current_field = rig.kit.next_field = 1;
    rig.kit.cursor_pos = 1;
    EXPECT_EQ(rig.kit.edit_form(hooks), FormResult::kProcess);
    EXPECT_EQ(left, (std::vector<int>{1, 2}));
    // The panel shows what was left, normalised; the field being edited is not counted yet.
    EXPECT_EQ(rig.console.screen().text_at(20, 1, 13), "TOTAL 2001.50");
    // The editor goes on in its own colour and field after the hook printed elsewhere.
    EXPECT_EQ(rig.kit.value(1), "3 12.50");
    EXPECT_EQ(rig.console.screen().at(5, 10).colour.fg, rig.kit.roles.normal_fg);
}

TEST(Kit, AKeyHookTakesTheKeysItWants) {
    Rig rig;
    rig.kit.set_form(kMoney7);
    int plus = 0;
    common::FormHooks hooks;
    hooks.key_arrived = [&](std::string_view key) {
        if (key != "+") return false;
        ++plus;
        return true;
    };
    rig.script = "1+2+<F7>";
    rig.pos = 0;
    rig.kit.current_field = rig.kit.next_field = 1;
    rig.kit.cursor_pos = 1;
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.kit.edit_form(hooks), FormResult::kProcess);
    EXPECT_EQ(plus, 2);
    EXPECT_EQ(rig.console.beeps(), beeps);  // "+" would otherwise be refused in a money field
    EXPECT_EQ(rig.kit.value(1), "12     ");
}

TEST(Kit, SetupAndMaintenanceEditorsLackHomeEndTabAndEsc) {
    for (KitVariant variant : {KitVariant::setup(), KitVariant::maintenance()}) {
        Rig rig(variant);
        const FieldDef defs[] = {{5, 10, 8, FieldKind::kText}, {6, 10, 3, FieldKind::kText}};
        rig.kit.set_form(defs);
        rig.kit.set_value(1, "ABCDEFGH");
        int beeps = rig.console.beeps();
        EXPECT_EQ(rig.edit("<End><Home><Tab><Esc>X<F7>"), FormResult::kProcess);
        EXPECT_EQ(rig.console.beeps() - beeps, 4);
        EXPECT_EQ(rig.kit.value(1), "XBCDEFGH");
    }
}

TEST(Kit, AMessageBlinksUntilTheNextKey) {
    Rig rig;
    rig.kit.set_form(kMoney7);
    rig.kit.message_row = 24;
    rig.kit.show_message("INVALID PAY FREQUENCY");
    const platform::Screen& screen = rig.console.screen();
    EXPECT_EQ(screen.text_at(24, 31, 21), "INVALID PAY FREQUENCY");
    EXPECT_EQ(screen.at(24, 31).colour.fg, rig.kit.roles.normal_fg + 16);
    EXPECT_TRUE(rig.kit.message_showing);
    EXPECT_EQ(rig.edit("1<F7>"), FormResult::kProcess);
    EXPECT_FALSE(rig.kit.message_showing);
    EXPECT_EQ(screen.text_at(24, 1, 78), std::string(78, ' '));
    EXPECT_EQ(rig.kit.value(1), "1      ");  // the key after the message is handled as usual
}

struct DateCase {
    const char* month;
    const char* day;
    const char* year;
    int failing_field;  // 0: passes
    const char* message;
};

class Dates : public ::testing::TestWithParam<DateCase> {};

TEST_P(Dates, CheckDates) {
    const DateCase& c = GetParam();
    Rig rig;
    const FieldDef defs[] = {{5, 10, 1, FieldKind::kText},
                             {6, 10, 2, FieldKind::kMonth},
                             {6, 13, 2, FieldKind::kDay},
                             {6, 16, 4, FieldKind::kYear}};
    rig.kit.set_form(defs);
    rig.kit.message_row = 23;
    rig.kit.set_value(2, c.month);
    rig.kit.set_value(3, c.day);
    rig.kit.set_value(4, c.year);
    rig.kit.check_dates();
    EXPECT_EQ(rig.kit.validation_failed, c.failing_field != 0);
    if (c.failing_field != 0) {
        EXPECT_EQ(rig.kit.current_field, c.failing_field);
        EXPECT_EQ(rig.kit.next_field, c.failing_field);
        std::string message = c.message;
        EXPECT_EQ(rig.console.screen().text_at(23, Kit::centred_column(message.size(), 41),
                                               static_cast<int>(message.size())),
                  message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, Dates,
    ::testing::Values(DateCase{"02", "29", "1900", 0, ""}, DateCase{"02", "29", "1988", 0, ""},
                      DateCase{"02", "29", "1989", 3, "INVALID DAY - ENTER AGAIN"},
                      DateCase{"13", "01", "1989", 2, "INVALID MONTH - ENTER AGAIN"},
                      DateCase{"00", "01", "1989", 2, "INVALID MONTH - ENTER AGAIN"},
                      DateCase{"01", "01", "1899", 4, "INVALID YEAR - ENTER AGAIN"},
                      DateCase{"04", "31", "1989", 3, "INVALID DAY - ENTER AGAIN"},
                      DateCase{"12", "31", "1989", 0, ""},
                      DateCase{"01", "00", "1989", 3, "INVALID DAY - ENTER AGAIN"},
                      DateCase{"01", "-1", "1989", 3, "INVALID DAY - ENTER AGAIN"},
                      DateCase{"  ", "15", "    ", 0, ""}));

TEST(Kit, CentringColumnsOfTheVariants) {
    // 41 − length ÷ 2 rounded, a half going up (main program, lists, AMENDRUN's messages);
    // 40 − length ÷ 2 (SETUP, AMENDRUN's print_centred).
    EXPECT_EQ(Kit::centred_column(28, 41), 27);
    EXPECT_EQ(Kit::centred_column(78, 41), 2);
    EXPECT_EQ(Kit::centred_column(35, 41), 24);
    EXPECT_EQ(Kit::centred_column(35, 40), 23);
    EXPECT_EQ(Kit::centred_column(36, 40), 22);
    EXPECT_EQ(Kit::centred_column(34, 40), 23);
    Rig main_kit(KitVariant::main_program());
    Rig setup_kit(KitVariant::setup());
    Rig maintenance_kit(KitVariant::maintenance());
    EXPECT_EQ(main_kit.kit.centred_column(35), 24);
    EXPECT_EQ(setup_kit.kit.centred_column(35), 23);
    EXPECT_EQ(maintenance_kit.kit.centred_column(35), 23);
    maintenance_kit.kit.message_row = 23;
    maintenance_kit.kit.show_message("12345");
    EXPECT_EQ(maintenance_kit.console.screen().text_at(23, 39, 5), "12345");  // 41 − 2.5 → 39
}

TEST(Kit, TitleBoxIsThreeCentredLinesInTheTitleColour) {
    Rig rig;
    rig.kit.title_box("    SELECT AN EMPLOYEE    ");
    const platform::Screen& screen = rig.console.screen();
    EXPECT_EQ(screen.text_at(1, 27, 28), "\xda" + std::string(26, '\xc4') + "\xbf");
    EXPECT_EQ(screen.text_at(2, 27, 28), "\xb3    SELECT AN EMPLOYEE    \xb3");
    EXPECT_EQ(screen.text_at(3, 27, 28), "\xc0" + std::string(26, '\xc4') + "\xd9");
    EXPECT_EQ(screen.at(2, 30).colour, (platform::Colour{14, 0}));
}

TEST(Kit, LightbarWrapsAndSelects) {
    Rig rig;
    const common::MenuItem items[] = {{" One ", 5, 10}, {" Two ", 6, 10}, {" Three ", 7, 10}};
    rig.script = "<Up>x<Down><Down><Enter>";
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.kit.lightbar(items, 0, true), 1);
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    EXPECT_EQ(rig.console.screen().at(6, 10).colour.bg, rig.kit.roles.normal_bg);
}

}  // namespace
