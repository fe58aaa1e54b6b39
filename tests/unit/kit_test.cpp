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
