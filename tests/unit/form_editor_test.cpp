// The form editor driven by key scripts on the headless console: normalising, the characters
// each kind takes, insert mode, the movement keys, the ending and jump keys, the hooks, the
// message line, the date check.
#include "common/form_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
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
                      const char c = script[pos++];
                      // The key about to be read starts here: the screen is as the last key
                      // left it.
                      if (watched_row != 0 && !in_token) {
                          const platform::Screen& screen = console.screen();
                          watched.push_back(screen.text_at(watched_row, 1, 80));
                          watched_fg.push_back(screen.at(watched_row, 33).colour.fg);
                          watched_cursor.emplace_back(screen.row(), screen.column());
                      }
                      if (c == '<') in_token = true;
                      if (c == '>') in_token = false;
                      return static_cast<unsigned char>(c);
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
    // When set, the text of this row, the colour of its column 33 and the cursor as each key of
    // the script is read.
    int watched_row = 0;
    std::vector<std::string> watched;
    std::vector<int> watched_fg;
    std::vector<std::pair<int, int>> watched_cursor;
    bool in_token = false;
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
    // Run on into field 1, E replaces what it held, as in any field the cursor comes to.
    EXPECT_EQ(rig.edit(form, "ABCDE<F7>"), FormResult::kProcess);
    EXPECT_EQ(form.value(1), "E ");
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
    // Inserting into the value means moving into the field first (Home).
    FormEditor next(rig.kit, defs, 24);
    next.set_value(1, "XY");
    EXPECT_EQ(rig.edit(next, "<Home>Z<F7>"), FormResult::kProcess);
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
    // The editor goes on in its own colour and field after the hook printed elsewhere: the 3
    // typed on coming back to field 1 replaces its 12.50.
    EXPECT_EQ(form.value(1), "3      ");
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
        // None of them moved the cursor into the field: X replaces the value.
        EXPECT_EQ(form.value(1), "X       ");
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

// --- typing over a value ------------------------------------------------------------------

// Hours, a standing deduction, a yes/no flag, a name and a year, each holding a value.
constexpr FieldDef kFilled[] = {{6, 29, 6, FieldKind::kMoney},
                                {12, 72, 7, FieldKind::kMoney},
                                {15, 70, 1, FieldKind::kYesNo},
                                {7, 10, 5, FieldKind::kText},
                                {8, 10, 4, FieldKind::kYear}};
constexpr std::array<const char*, 5> kFilledValues = {" 32.00", "  20.00", "Y", "JONES", "1989"};
constexpr int kFilledMessageRow = 4;

// Each case starts in `field` and ends with F4, which abandons without a check.
struct TypingCase {
    const char* name;
    int field;
    const char* keys;
    const char* value;  // of `field` after the keys; the other fields keep theirs
    int current_field;  // when the form ended
    bool refused;       // "CHECK THIS NUMBER" was shown
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class TypingOver : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingOver, AFieldJustComeToIsReplacedAndABrokenNumberIsRefused) {
    const TypingCase& c = GetParam();
    Rig rig;
    FormEditor form(rig.kit, kFilled, kFilledMessageRow);
    for (int i = 1; i <= 5; ++i) form.set_value(i, kFilledValues[static_cast<std::size_t>(i - 1)]);
    rig.watched_row = kFilledMessageRow;
    EXPECT_EQ(rig.edit(form, c.keys, c.field), FormResult::kAbandon);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(form.value(i),
                  i == c.field ? c.value : kFilledValues[static_cast<std::size_t>(i - 1)])
            << "field " << i;
    }
    EXPECT_EQ(form.current_field(), c.current_field);
    const std::string refusal = std::string(32, ' ') + "CHECK THIS NUMBER";  // centred on 41
    const bool shown = std::any_of(rig.watched.begin(), rig.watched.end(), [&](const auto& row) {
        return row.substr(0, refusal.size()) == refusal;
    });
    EXPECT_EQ(shown, c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    FormEditor, TypingOver,
    ::testing::Values(
        // The first key replaces: 36 over 32.00 hours, 0 over a deduction of 20.00, a name.
        TypingCase{"ThirtySixOverThirtyTwo", 1, "36<Down><F4>", " 36.00", 2, false},
        TypingCase{"ZeroOverTwenty", 2, "0<Down><F4>", "   0.00", 3, false},
        TypingCase{"ANameTypedOver", 4, "LEE<F4>", "LEE  ", 4, false},
        // Once the cursor moves within the field, typing is DOS editing at the cursor.
        TypingCase{"HomeThenTyping", 4, "<Home>B<F4>", "BONES", 4, false},
        TypingCase{"HomeThenADigit", 1, "<Home>4<Down><F4>", "432.00", 2, false},
        TypingCase{"RightThenADigit", 1, "<Right>4<Down><F4>", " 42.00", 2, false},
        TypingCase{"DelThenADigit", 1, "<Del>4<Down><F4>", " 42.00", 2, false},
        TypingCase{"InsThenADigit", 1, "<Ins>7<F4>", "7 32.0", 1, false},
        // The yes/no flag is overwritten as ever.
        TypingCase{"YesNo", 3, "n<F4>", "N", 4, false},
        // A blank between digits: refused when the field is left by a move or F7, not on F4.
        TypingCase{"BlankRefusedOnEnter", 2, "<Home>0<Enter><F4>", "0 20.00", 2, true},
        TypingCase{"BlankRefusedOnDown", 2, "<Home>0<Down><F4>", "0 20.00", 2, true},
        TypingCase{"BlankRefusedOnUp", 2, "<Home>0<Up><F4>", "0 20.00", 2, true},
        TypingCase{"BlankRefusedOnLeftOut", 2, "<Home>0<Left><Left><F4>", "0 20.00", 2, true},
        TypingCase{"BlankRefusedOnF7", 2, "<Home>0<F7><F4>", "0 20.00", 2, true},
        TypingCase{"BlankNotRefusedOnF4", 2, "<Home>0<F4>", "0 20.00", 2, false},
        TypingCase{"BlankInAYear", 5, "<Home><Right> <Up><F4>", "1 89", 5, true},
        // After the refusal the cursor is on the field as on one just come to.
        TypingCase{"AfterARefusalTheFirstKeyReplaces", 2, "<Home>0<Down>5<Down><F4>", "   5.00", 3,
                   true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(FormEditor, TheRefusalBlinksWithABeepOnTheMessageRowAndKeepsTheCursorThere) {
    Rig rig;
    FormEditor form(rig.kit, kFilled, kFilledMessageRow);
    form.set_value(1, "3 6");
    rig.watched_row = kFilledMessageRow;
    const int beeps = rig.console.beeps();
    EXPECT_EQ(rig.edit(form, "<Enter><F4>"), FormResult::kAbandon);
    EXPECT_EQ(rig.console.beeps(), beeps + 1);
    EXPECT_EQ(form.current_field(), 1);
    // As F4 is read: the message centred on row 4, blinking, the cursor back in field 1.
    ASSERT_EQ(rig.watched.size(), 2u);
    EXPECT_EQ(rig.watched[1].substr(32, 17), "CHECK THIS NUMBER");
    EXPECT_EQ(rig.watched_fg[1], rig.kit.roles.normal_fg + 16);
    EXPECT_EQ(rig.watched_cursor[1], (std::pair<int, int>{6, 29}));
    // F4 took it away.
    EXPECT_EQ(rig.console.screen().text_at(kFilledMessageRow, 1, 78), std::string(78, ' '));
}

TEST(FormEditor, AfterF2TheFormBackReplacesOnTheFirstKey) {
    // Payroll entry's F2: the values are kept, the employee screen runs, and the form comes back
    // with them, the cursor on the field it was in.
    Rig rig;
    const common::Form with_f2{kFilled, {}, common::kProcessAbandonOrEdit};
    std::string kept;
    {
        FormEditor form(rig.kit, with_f2, kFilledMessageRow);
        form.set_value(1, kFilledValues[0]);
        EXPECT_EQ(rig.edit(form, "36<F2>"), FormResult::kEdit);
        kept = form.value(1);
    }
    EXPECT_EQ(kept, "36    ");
    FormEditor back(rig.kit, with_f2, kFilledMessageRow);
    back.set_value(1, kept);
    EXPECT_EQ(rig.edit(back, "4<Down><F4>"), FormResult::kAbandon);
    EXPECT_EQ(back.value(1), "  4.00");
}

}  // namespace
