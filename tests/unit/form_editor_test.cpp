// The form editor driven by key scripts on the headless console: normalising, the characters
// each kind takes, insert mode, the movement keys, the ending and jump keys, the hooks, the
// message line, the date check.
#include "common/form_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/money.h"
#include "common/print_mask.h"
#include "platform/console_headless.h"

namespace {

using common::FieldDef;
using common::FieldKind;
using common::FormEditor;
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

    // Edits `form` from `start_field`, position 1, with these keys.
    FormResult edit(FormEditor& form, std::string keys, int start_field = 1,
                    const common::FormHooks& hooks = {}) {
        script = std::move(keys);
        pos = 0;
        form.go_to_field(start_field);
        return form.edit(hooks);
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
    FormEditor form(rig.kit, defs, 24);
    EXPECT_EQ(rig.edit(form, std::string(c.typed) + "<Down><F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), c.after_leaving);
    // What the screen shows is what the field holds.
    EXPECT_EQ(rig.console.screen().text_at(5, 10, c.width), c.after_leaving);
}

INSTANTIATE_TEST_SUITE_P(FormEditor, Normalising,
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

TEST(FormEditor, F7DoesNotNormaliseTheFieldItEndsIn) {
    Rig rig;
    FormEditor form(rig.kit, kMoney7, 24);
    EXPECT_EQ(rig.edit(form, "12<F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "12     ");
}

TEST(FormEditor, YearConfirmedWithF7InTheFieldFailsTheDateCheck) {
    Rig rig;
    const FieldDef defs[] = {
        {5, 10, 2, FieldKind::kMonth}, {5, 13, 2, FieldKind::kDay}, {5, 16, 4, FieldKind::kYear}};
    FormEditor form(rig.kit, defs, 23);
    EXPECT_EQ(rig.edit(form,
                       "0101"
                       "89<F7>"),
              FormResult::kProcess);
    EXPECT_FALSE(form.check_dates());
    EXPECT_TRUE(form.validation_failed());
    EXPECT_EQ(form.current_field(), 3);
    EXPECT_EQ(rig.console.screen().text_at(23, 28, 26), "INVALID YEAR - ENTER AGAIN");

    // Moving off the year first makes it 1989 and the date passes.
    EXPECT_EQ(rig.edit(form, "89<Up><F7>", 3), FormResult::kProcess);
    EXPECT_EQ(form.value(3), "1989");
    EXPECT_TRUE(form.check_dates());
    EXPECT_FALSE(form.validation_failed());
}

TEST(FormEditor, TypingThroughTheLastFieldRunsOnToFieldOne) {
    Rig rig;
    const FieldDef defs[] = {{5, 10, 2, FieldKind::kText}, {6, 10, 2, FieldKind::kText}};
    FormEditor form(rig.kit, defs, 24);
    EXPECT_EQ(rig.edit(form, "ABCDE<F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "EB");
    EXPECT_EQ(form.value(2), "CD");
    EXPECT_EQ(form.current_field(), 1);
}

TEST(FormEditor, DelOnTheLastPositionBeepsAndKeepsTheCharacter) {
    Rig rig;
    const FieldDef defs[] = {{5, 10, 3, FieldKind::kText}, {6, 10, 2, FieldKind::kText}};
    FormEditor form(rig.kit, defs, 24);
    form.set_value(1, "ABC");
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit(form, "<End><Del><F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "ABC");
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    // Before the last position it deletes and closes up.
    EXPECT_EQ(rig.edit(form, "<Del><F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "BC ");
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
    FormEditor form(rig.kit, defs, 24);
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit(form, std::string(c.typed) + "<F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), c.stored);
    EXPECT_EQ(rig.console.beeps() - beeps, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(FormEditor, Characters,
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

TEST(FormEditor, InsertModeShiftsAndCarriesFromFormToForm) {
    Rig rig;
    const FieldDef defs[] = {{5, 10, 4, FieldKind::kText}, {6, 10, 2, FieldKind::kText}};
    {
        FormEditor form(rig.kit, defs, 24);
        EXPECT_EQ(rig.edit(form, "ACD<Home><Right><Ins>B<F7>"), FormResult::kProcess);
        EXPECT_EQ(form.value(1), "ABCD");
    }
    EXPECT_TRUE(rig.kit.insert_mode);
    FormEditor next(rig.kit, defs, 24);
    next.set_value(1, "XY");
    EXPECT_EQ(rig.edit(next, "Z<F7>"), FormResult::kProcess);
    EXPECT_EQ(next.value(1), "ZXY ");
}

TEST(FormEditor, MovementKeys) {
    Rig rig;
    const FieldDef defs[] = {
        {5, 10, 8, FieldKind::kText}, {6, 10, 3, FieldKind::kText}, {7, 10, 3, FieldKind::kText}};
    FormEditor form(rig.kit, defs, 24);
    // Tab moves 5 when 5 positions remain; Left at position 1 goes to the last position of the
    // previous field (wrapping); Right at the last position to the next field.
    EXPECT_EQ(rig.edit(form, "<Tab>X<Tab>Y<F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "     XY ");
    EXPECT_EQ(rig.edit(form, "<Left>Q<F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(3), "  Q");
    EXPECT_EQ(form.current_field(), 1);  // Q was typed in the last position: on to field 1
    EXPECT_EQ(rig.edit(form, "<Up><Up>R<F4>"), FormResult::kAbandon);
    EXPECT_EQ(form.value(2), "R  ");
    EXPECT_EQ(rig.edit(form, "<Esc><F7>", 2), FormResult::kProcess);
    EXPECT_EQ(form.value(2), "   ");
    EXPECT_EQ(rig.edit(form, "<BS>S<F7>", 2), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "     XYS");
}

TEST(FormEditor, F2OnlyOnAFormThatEndsWithIt) {
    Rig rig;
    FormEditor plain(rig.kit, kMoney7, 24);
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit(plain, "<F2><F4>"), FormResult::kAbandon);
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    FormEditor with_f2(rig.kit, common::Form{kMoney7, {}, common::kProcessAbandonOrEdit}, 24);
    EXPECT_EQ(rig.edit(with_f2, "<F2>"), FormResult::kEdit);
}

TEST(FormEditor, EnterEndsAOneFieldForm) {
    Rig rig;
    const FieldDef defs[] = {{10, 54, 15, FieldKind::kText}};
    FormEditor form(rig.kit, defs, 23);
    EXPECT_EQ(rig.edit(form, "smith<Enter>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "SMITH          ");
}

TEST(FormEditor, JumpKeysBelongToTheirFormNotToItsFieldCount) {
    Rig rig;
    FieldDef defs[27];
    for (int i = 0; i < 27; ++i) defs[i] = {5 + i % 12, 20 + 20 * (i / 12), 6, FieldKind::kMoney};
    const common::JumpKey jumps[] = {{'*', 12}, {'/', 19}};
    FormEditor jumping(rig.kit, common::Form{defs, jumps}, 4);
    EXPECT_EQ(rig.edit(jumping, "*5/7<F7>"), FormResult::kProcess);
    EXPECT_EQ(jumping.value(12), "  5.00");  // left for field 19: normalised
    EXPECT_EQ(jumping.value(19), "7     ");

    // Another form of 27 fields has no jump keys: "*" is refused and "/" is a typed character.
    FormEditor plain(rig.kit, defs, 4);
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit(plain, "*/<F7>"), FormResult::kProcess);
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    EXPECT_EQ(plain.current_field(), 1);
    EXPECT_EQ(plain.value(1), "/     ");
}

TEST(FormEditor, AFieldLeftHookKeepsAPanelUpToDate) {
    // A running total of the two amounts, redrawn at row 20 whenever a field is left.
    Rig rig;
    FormEditor form(rig.kit, kMoney7, 24);
    std::vector<int> left;
    common::FormHooks hooks;
    hooks.field_left = [&](int i) {
        left.push_back(i);
        rig.kit.normal();
        rig.kit.print_at(20, 1,
                         common::print_using("TOTAL ####.##", {common::basic_val(form.value(1)) +
                                                               common::basic_val(form.value(2))}));
    };
    EXPECT_EQ(rig.edit(form, "12.5<Down>89<Down>3<F7>", 1, hooks), FormResult::kProcess);
    EXPECT_EQ(left, (std::vector<int>{1, 2}));
    // The panel shows what was left, normalised; the field being edited is not counted yet.
    EXPECT_EQ(rig.console.screen().text_at(20, 1, 13), "TOTAL 2001.50");
    // The editor goes on in its own colour and field after the hook printed elsewhere.
    EXPECT_EQ(form.value(1), "3 12.50");
    EXPECT_EQ(rig.console.screen().at(5, 10).colour.fg, rig.kit.roles.normal_fg);
}

TEST(FormEditor, AKeyHookTakesTheKeysItWants) {
    Rig rig;
    FormEditor form(rig.kit, kMoney7, 24);
    int plus = 0;
    common::FormHooks hooks;
    hooks.key_arrived = [&](std::string_view key) {
        if (key != "+") return false;
        ++plus;
        return true;
    };
    int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit(form, "1+2+<F7>", 1, hooks), FormResult::kProcess);
    EXPECT_EQ(plus, 2);
    EXPECT_EQ(rig.console.beeps(), beeps);  // "+" would otherwise be refused in a money field
    EXPECT_EQ(form.value(1), "12     ");
}

TEST(FormEditor, SetupAndMaintenanceEditorsLackHomeEndTabAndEsc) {
    for (KitVariant variant : {KitVariant::setup(), KitVariant::maintenance()}) {
        Rig rig(variant);
        const FieldDef defs[] = {{5, 10, 8, FieldKind::kText}, {6, 10, 3, FieldKind::kText}};
        FormEditor form(rig.kit, defs, 23);
        form.set_value(1, "ABCDEFGH");
        int beeps = rig.console.beeps();
        EXPECT_EQ(rig.edit(form, "<End><Home><Tab><Esc>X<F7>"), FormResult::kProcess);
        EXPECT_EQ(rig.console.beeps() - beeps, 4);
        EXPECT_EQ(form.value(1), "XBCDEFGH");
    }
}

TEST(FormEditor, AMessageBlinksUntilTheNextKey) {
    Rig rig;
    FormEditor form(rig.kit, kMoney7, 24);
    form.show_message("INVALID PAY FREQUENCY");
    const platform::Screen& screen = rig.console.screen();
    EXPECT_EQ(screen.text_at(24, 31, 21), "INVALID PAY FREQUENCY");
    EXPECT_EQ(screen.at(24, 31).colour.fg, rig.kit.roles.normal_fg + 16);
    EXPECT_TRUE(form.message_showing());
    EXPECT_EQ(rig.edit(form, "1<F7>"), FormResult::kProcess);
    EXPECT_FALSE(form.message_showing());
    EXPECT_EQ(screen.text_at(24, 1, 78), std::string(78, ' '));
    EXPECT_EQ(form.value(1), "1      ");  // the key after the message is handled as usual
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
    FormEditor form(rig.kit, defs, 23);
    form.set_value(2, c.month);
    form.set_value(3, c.day);
    form.set_value(4, c.year);
    EXPECT_EQ(form.check_dates(), c.failing_field == 0);
    EXPECT_EQ(form.validation_failed(), c.failing_field != 0);
    if (c.failing_field != 0) {
        // The next round of editing starts on the failing field.
        EXPECT_EQ(form.current_field(), c.failing_field);
        std::string message = c.message;
        EXPECT_EQ(rig.console.screen().text_at(23, Kit::centred_column(message.size(), 41),
                                               static_cast<int>(message.size())),
                  message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FormEditor, Dates,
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

}  // namespace
