// The master menu's pure rules: the key rule of the waiting loop (navigation, shortcuts,
// refused keys), the clock text, the scrolling help line, the shutdown directory and the
// period dates.
#include "main/menu_logic.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace {

namespace keys = platform::keys;
using taly::menu::KeyAction;

struct KeyCase {
    const char* name;
    int current;
    std::string key;
    KeyAction action;
    int item;
};

class MasterMenuKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MasterMenuKey, ActsAsTheMenuRules) {
    const KeyCase& c = GetParam();
    taly::menu::KeyOutcome outcome = taly::menu::master_menu_key(c.current, c.key);
    EXPECT_EQ(outcome.action, c.action);
    EXPECT_EQ(outcome.item, c.item);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MasterMenuKey,
    ::testing::Values(KeyCase{"Item2RightGoesToGroupB", 2, keys::kRight, KeyAction::kMove, 12},
                      KeyCase{"Item2LeftGoesToGroupF", 2, keys::kLeft, KeyAction::kMove, 21},
                      KeyCase{"Item22RightWrapsToA", 22, keys::kRight, KeyAction::kMove, 1},
                      KeyCase{"Item22DownWrapsTo1", 22, keys::kDown, KeyAction::kMove, 1},
                      KeyCase{"Item1UpWrapsTo22", 1, keys::kUp, KeyAction::kMove, 22},
                      KeyCase{"SpaceIsNext", 11, " ", KeyAction::kMove, 12},
                      KeyCase{"UpIsPrevious", 12, keys::kUp, KeyAction::kMove, 11},
                      // Right through the groups in reading order: B → C → D → E → F.
                      KeyCase{"BRightGoesToC", 14, keys::kRight, KeyAction::kMove, 3},
                      KeyCase{"CRightGoesToD", 7, keys::kRight, KeyAction::kMove, 17},
                      KeyCase{"DRightGoesToE", 20, keys::kRight, KeyAction::kMove, 8},
                      KeyCase{"ERightGoesToF", 9, keys::kRight, KeyAction::kMove, 21},
                      // Left from each group goes to the first item of the previous one.
                      KeyCase{"BLeftGoesToA", 16, keys::kLeft, KeyAction::kMove, 1},
                      KeyCase{"CLeftGoesToB", 5, keys::kLeft, KeyAction::kMove, 12},
                      KeyCase{"DLeftGoesToC", 18, keys::kLeft, KeyAction::kMove, 3},
                      KeyCase{"ELeftGoesToD", 8, keys::kLeft, KeyAction::kMove, 17},
                      KeyCase{"FLeftGoesToE", 22, keys::kLeft, KeyAction::kMove, 8},
                      KeyCase{"FKeyKeepsTheItem", 9, keys::kF7, KeyAction::kMove, 9},
                      KeyCase{"HomeKeepsTheItem", 4, keys::kHome, KeyAction::kMove, 4},
                      KeyCase{"LetterIsRefused", 9, "a", KeyAction::kRefuse, 9},
                      KeyCase{"EscIsRefused", 3, keys::kEsc, KeyAction::kRefuse, 3},
                      KeyCase{"EnterSelectsTheItem", 13, keys::kEnter, KeyAction::kSelect, 13},
                      KeyCase{"CtrlDDisplaysPayroll", 1, keys::ctrl('D'), KeyAction::kShortcut, 6},
                      KeyCase{"CtrlEEntersPayroll", 1, keys::ctrl('E'), KeyAction::kShortcut, 4},
                      KeyCase{"CtrlGGrossFromNet", 1, keys::ctrl('G'), KeyAction::kShortcut, 15},
                      KeyCase{"CtrlNLastNets", 1, keys::ctrl('N'), KeyAction::kShortcut, 16},
                      KeyCase{"CtrlRRunsPayroll", 1, keys::ctrl('R'), KeyAction::kShortcut, 8},
                      KeyCase{"CtrlSShutsDownFromAnyItem", 17, keys::ctrl('S'),
                              KeyAction::kShortcut, 12},
                      KeyCase{"CtrlVVoidsACheck", 1, keys::ctrl('V'), KeyAction::kShortcut, 14},
                      KeyCase{"OtherControlIsRefused", 5, keys::ctrl('A'), KeyAction::kRefuse, 5}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Menu, EveryItemReachesEveryOtherByDownAndBackByUp) {
    for (int i = 1; i <= taly::menu::kItemCount; ++i) {
        EXPECT_EQ(taly::menu::previous_item(taly::menu::next_item(i)), i);
    }
    int item = 1;
    for (int step = 0; step < taly::menu::kItemCount; ++step) item = taly::menu::next_item(item);
    EXPECT_EQ(item, 1);
}

struct ClockCase {
    int hour;
    int minute;
    double seconds_since_midnight;
    const char* text;
};

class ClockText : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockText, TwelveHourClockWithBlinkingColon) {
    const ClockCase& c = GetParam();
    EXPECT_EQ(taly::menu::clock_text(c.hour, c.minute, c.seconds_since_midnight), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, ClockText,
    ::testing::Values(ClockCase{0, 5, 301, " 0:05 AM"},  // odd second
                      ClockCase{0, 5, 302, " 0 05 AM"},  // even second
                      ClockCase{12, 30, 45001, "12:30 PM"}, ClockCase{12, 30, 45000, "12 30 PM"},
                      ClockCase{13, 5, 47101, " 1:05 PM"}, ClockCase{11, 59, 43199, "11:59 AM"},
                      ClockCase{23, 0, 82800, "11 00 PM"},
                      // 10.5 s rounds to 11: the colon shows.
                      ClockCase{0, 0, 10.5, " 0:00 AM"}, ClockCase{0, 0, 10.4, " 0 00 AM"}));

TEST(Menu, HelpTextIsTheLineWithTheArrows) {
    std::string text = taly::menu::help_text();
    EXPECT_EQ(text,
              "To move lightbar, use \x1a \x18 \x19 \x1b keys or space bar.  Press <RETURN> to "
              "select desired option.  ");
    EXPECT_EQ(text.size(), 92u);
}

TEST(Menu, HelpLineScrollsFromPosition2AndWrapsAtTheTextEnd) {
    const std::string text = taly::menu::help_text();
    const int length = static_cast<int>(text.size());
    // The 79 characters shown from 1-based position p, read off the text written twice.
    auto shown_from = [&](int p) {
        return (text + text).substr(static_cast<std::size_t>(p - 1), 79);
    };
    taly::menu::HelpScroller help;
    EXPECT_EQ(help.position(), 1);

    EXPECT_EQ(help.tick(), shown_from(2));  // the first tick shows position 2
    std::string window;
    for (int n = 2; n <= 30; ++n) window = help.tick();
    EXPECT_EQ(window, shown_from(31));  // after n ticks, position n + 1
    EXPECT_EQ(window.substr(0, 5), "keys ");
    for (int n = 31; n <= length - 1; ++n) window = help.tick();
    // The tick that shows the last position: its character, then the text from its start.
    EXPECT_EQ(window, text.substr(static_cast<std::size_t>(length - 1)) + text.substr(0, 78));
    EXPECT_EQ(help.position(), 1);
    EXPECT_EQ(help.tick(), shown_from(2));  // and again from 2
}

TEST(Menu, HelpWindowWrapsInsideTheText) {
    EXPECT_EQ(taly::menu::help_window(std::string(70, 'a') + std::string(10, 'b'), 75),
              "bbbbbb" + std::string(70, 'a') + "bbb");
}

TEST(Menu, ShutdownDirectoryDropsTheLastBackslashUnlessARoot) {
    EXPECT_EQ(taly::menu::program_directory("C:\\PAY89\\"), "C:\\PAY89");
    EXPECT_EQ(taly::menu::program_directory("C:\\"), "C:\\");
    EXPECT_EQ(taly::menu::program_directory("A:\\P\\"), "A:\\P");
}

TEST(Menu, PeriodDateTakesTheLastTwoYearDigits) {
    EXPECT_EQ(taly::menu::period_date("01", "01", "1989"), "01-01-89");
    EXPECT_EQ(taly::menu::period_date("12", "31", "1990"), "12-31-90");
}

}  // namespace
