// The screen kit: centring, the title box, the lightbar, and what one form hands to the next
// (the message row, a message left standing).
#include "common/kit.h"

#include <gtest/gtest.h>

#include <string>

#include "common/form_editor.h"
#include "platform/console_headless.h"
#include "platform/keys.h"

namespace {

using common::FieldDef;
using common::FieldKind;
using common::FormResult;
using common::Kit;
using common::KitVariant;

// A kit over a headless console whose keys come from a script string.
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

    std::string script;
    std::size_t pos = 0;
    platform::HeadlessConsole console;
    platform::HostDisk disk;
    common::CommonBlock block;
    Kit kit;
};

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
    maintenance_kit.kit.show_message(23, "12345");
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

TEST(Kit, AFormMadeGivesTheProgramItsMessageRow) {
    Rig rig;
    EXPECT_EQ(rig.kit.message_row(), 24);  // before any form
    const FieldDef defs[] = {{10, 54, 15, FieldKind::kText}};
    {
        common::FormEditor form(rig.kit, defs, 4);
        EXPECT_EQ(rig.kit.message_row(), 4);
    }
    EXPECT_EQ(rig.kit.message_row(), 4);  // kept for a screen with no row of its own
}

TEST(Kit, AMessageLeftStandingIsBlankedByTheNextFormsFirstKey) {
    // As on DOS: a message shown after one form ended is taken away by the next form's first
    // key, on that form's message row, even when a screen was drawn in between.
    Rig rig;
    const FieldDef defs[] = {{10, 54, 3, FieldKind::kText}};
    const platform::Screen& screen = rig.console.screen();
    {
        common::FormEditor first(rig.kit, defs, 23);
        first.show_message("ENTRY NOT SAVED - FILE ERROR 61");
    }
    rig.kit.title();
    rig.kit.cls();
    common::FormEditor next(rig.kit, defs, 23);
    EXPECT_TRUE(next.message_showing());
    EXPECT_EQ(screen.at(23, 1).colour.fg, rig.kit.roles.title_fg);
    rig.script = "A<F7>";
    EXPECT_EQ(next.edit(), FormResult::kProcess);
    EXPECT_FALSE(next.message_showing());
    EXPECT_EQ(screen.at(23, 1).colour.fg, rig.kit.roles.normal_fg);

    // A message shown where no form is edited stands the same way; a form made with none left
    // standing blanks nothing.
    rig.kit.show_message(20, "The year-to-date file could not be read.");
    common::FormEditor after(rig.kit, defs, 23);
    EXPECT_TRUE(after.message_showing());
    common::FormEditor fresh(rig.kit, defs, 23);
    EXPECT_FALSE(fresh.message_showing());
}

// The example of a message too long for its row: a write group interrupted, with the file name
// at the end.
const std::string kLongMessage =
    "ADD EMPLOYEE 0007 INTERRUPTED - IT IS TAKEN BACK AT THE NEXT START (path not found: "
    "C:\\PAY89\\000001.WRK)";

std::string trimmed(const platform::Screen& screen, int row) {
    std::string s = screen.row_bytes(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// `text` centred by the main program's rule (41 − length ÷ 2, a half going up).
std::string centred(std::string_view text) {
    return std::string(static_cast<std::size_t>(Kit::centred_column(text.size(), 41) - 1), ' ') +
           std::string(text);
}

TEST(Kit, AMessageLongerThanTheRowIsBrokenAtABlankOntoTheFreeRowBelow) {
    Rig rig;
    const FieldDef defs[] = {{10, 54, 3, FieldKind::kText}};
    const platform::Screen& screen = rig.console.screen();
    rig.kit.function_keys("F7: Process Data  F4: Abandon Entry");
    common::FormEditor form(rig.kit, defs, 23);
    form.show_message(kLongMessage);
    const std::string first =
        "ADD EMPLOYEE 0007 INTERRUPTED - IT IS TAKEN BACK AT THE NEXT START (path not";
    EXPECT_EQ(trimmed(screen, 23), centred(first));
    EXPECT_EQ(trimmed(screen, 24), centred("found: C:\\PAY89\\000001.WRK)"));
    EXPECT_EQ(trimmed(screen, 25), centred("F7: Process Data  F4: Abandon Entry"));
    EXPECT_EQ(screen.at(24, 30).colour.fg, rig.kit.roles.normal_fg + platform::kBlink);
    EXPECT_EQ(rig.console.beeps(), 1);

    // The first key takes both rows away.
    rig.script = "A<F7>";
    EXPECT_EQ(form.edit(), FormResult::kProcess);
    EXPECT_EQ(trimmed(screen, 23), "");
    EXPECT_EQ(trimmed(screen, 24), "");
    EXPECT_EQ(trimmed(screen, 25), centred("F7: Process Data  F4: Abandon Entry"));
}

TEST(Kit, AboveTheFunctionKeyLineOrOverTextTheMessageGoesUpAndTheRowComesBack) {
    struct Case {
        const char* name;
        int message_row;
        int text_row;  // a row of the screen's own text beside it
        int first_row;
    };
    for (const Case& c : {Case{"row 24 over the function keys", 24, 25, 23},
                          Case{"row 4 over the labels", 4, 5, 3}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const platform::Screen& screen = rig.console.screen();
        rig.kit.normal();
        rig.kit.print_at(c.text_row, 1, "    THE LINE BELOW THE MESSAGE");
        rig.kit.title();
        rig.kit.print_at(c.first_row, 3, "THE LINE ABOVE IT, IN THE TITLE COLOUR");
        const platform::Screen before = screen;
        const FieldDef defs[] = {{10, 54, 3, FieldKind::kText}};
        common::FormEditor form(rig.kit, defs, c.message_row);
        form.show_message(kLongMessage);
        EXPECT_TRUE(screen.row_bytes(c.first_row).find("TAKEN BACK") != std::string::npos)
            << screen.row_bytes(c.first_row);
        EXPECT_TRUE(screen.row_bytes(c.message_row).find("000001.WRK)") != std::string::npos);
        EXPECT_EQ(trimmed(screen, c.text_row), "    THE LINE BELOW THE MESSAGE");

        rig.script = "<F7>";
        EXPECT_EQ(form.edit(), FormResult::kProcess);
        // The row above is as it was, colours and all; the message row blank.
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(screen.at(c.first_row, column), before.at(c.first_row, column)) << column;
        EXPECT_EQ(trimmed(screen, c.message_row), "");
    }
}

// Shown where no form is edited, a long message stands until the next form's first key, which
// gives back what it covered; a cell drawn over meanwhile keeps what was drawn.
TEST(Kit, ALongMessageLeftStandingGivesBackOnlyWhatItStillCovers) {
    Rig rig;
    const platform::Screen& screen = rig.console.screen();
    rig.kit.normal();
    rig.kit.print_at(22, 1, "OLD SCREEN ROW 22");
    // Three lines: row 25 is not for them, so they end on row 23.
    rig.kit.show_message(23, kLongMessage +
                                 " AND MORE WORDS TO MAKE A THIRD LINE OF THE MESSAGE"
                                 " THAT RUNS ON AND ON PAST THE SECOND ONE");
    EXPECT_NE(screen.row_bytes(21).find("TAKEN BACK"), std::string::npos) << screen.row_bytes(21);
    EXPECT_NE(screen.row_bytes(23).find("PAST THE SECOND ONE"), std::string::npos);
    EXPECT_EQ(trimmed(screen, 24), "");
    rig.kit.print_at(22, 40, "NEW");
    const FieldDef defs[] = {{10, 54, 3, FieldKind::kText}};
    common::FormEditor next(rig.kit, defs, 23);
    rig.script = "<F7>";
    EXPECT_EQ(next.edit(), FormResult::kProcess);
    EXPECT_EQ(trimmed(screen, 21), "");
    EXPECT_EQ(trimmed(screen, 22), "OLD SCREEN ROW 22" + std::string(22, ' ') + "NEW");
    EXPECT_EQ(trimmed(screen, 23), "");
}

TEST(Kit, WrappingBreaksAtBlanksCutsLongWordsAndKeepsToTheLineCount) {
    EXPECT_EQ(common::wrap_words("SHORT TEXT", 20, 4), (std::vector<std::string>{"SHORT TEXT"}));
    EXPECT_EQ(common::wrap_words("ONE TWO THREE", 8, 4),
              (std::vector<std::string>{"ONE TWO", "THREE"}));
    EXPECT_EQ(common::wrap_words("ABCDEFGHIJ KL", 4, 4),
              (std::vector<std::string>{"ABCD", "EFGH", "IJ", "KL"}));
    EXPECT_EQ(common::wrap_words("A B C D E F", 1, 3), (std::vector<std::string>{"A", "B", "C"}));
}

// The fatal message's reason is shown whole, on the rows below the title.
TEST(Kit, TheReasonOfAFatalErrorIsShownWhole) {
    Rig rig;
    rig.script = "x";
    rig.kit.show_fatal(platform::Status(platform::dos_error::kPathNotFound, kLongMessage));
    const platform::Screen& screen = rig.console.screen();
    EXPECT_EQ(trimmed(screen, 2), centred("*** FATAL ERROR 76 OCCURRED - CALL SUPPORT ***"));
    EXPECT_EQ(trimmed(screen, 4),
              centred("ADD EMPLOYEE 0007 INTERRUPTED - IT IS TAKEN BACK AT THE NEXT START (path "
                      "not"));
    EXPECT_EQ(trimmed(screen, 5), centred("found: C:\\PAY89\\000001.WRK)"));
    EXPECT_EQ(screen.row(), 6);
}

}  // namespace

namespace {

// A trapped key runs its action and never reaches the one waiting; the action's own keys are
// not trapped; a trap covered by another comes back when that one ends, and none is left after.
TEST(Kit, ATrappedKeyRunsItsActionAndTheWaitGoesOn) {
    Rig rig;
    rig.script = "<F1>a<F1><F1>b<F1>c<F1>";
    std::string seen;
    {
        const common::KeyTrap outer(rig.kit, platform::keys::kF1, [&] { seen += "[outer]"; });
        rig.kit.wait_key();
        EXPECT_EQ(rig.kit.last_key, "a");
        {
            // The action waits for a key of its own: the F1 after the first one comes to it.
            const common::KeyTrap inner(rig.kit, platform::keys::kF1, [&] {
                rig.kit.wait_key();
                seen += "[inner got " + platform::keys::key_name(rig.kit.last_key) + "]";
            });
            rig.kit.wait_key();
            EXPECT_EQ(rig.kit.last_key, "b");
        }
        rig.kit.wait_key();
        EXPECT_EQ(rig.kit.last_key, "c");
    }
    rig.kit.wait_key();
    EXPECT_EQ(rig.kit.last_key, platform::keys::kF1);
    EXPECT_EQ(seen, "[outer][inner got <F1>][outer]");
}

}  // namespace
