// The headless console: key tokens to DOS key texts, waits on the virtual clock, screen dumps
// (rows as UTF-8, the cursor, a colour letter per cell), and its own exit statuses.
#include <gtest/gtest.h>

#include <vector>

#include "platform/console_headless.h"
#include "platform/keys.h"
#include "platform_rig.h"

namespace {

using platform::HeadlessConsole;
using platform_rig::read_host;
using platform_rig::TempMachine;
namespace keys = platform::keys;

platform::DateTime ten_o_clock() {
    platform::DateTime t;
    t.year = 1989;
    t.month = 12;
    t.day = 29;
    t.hour = 10;
    return t;
}

// A console reading its keys from `script`.
struct ScriptedConsole {
    explicit ScriptedConsole(std::string keys_script, std::string log = "")
        : script(std::move(keys_script)),
          console("TEST", ten_o_clock(), std::move(log), [this]() -> int {
              if (pos >= script.size()) return -1;
              return static_cast<unsigned char>(script[pos++]);
          }) {}
    std::string script;
    std::size_t pos = 0;
    HeadlessConsole console;
};

TEST(HeadlessConsole, TokensBecomeDosKeyTexts) {
    ScriptedConsole rig(
        "aB <F7><enter>\n<Ctrl-S><CTRL-q><lt><gt><#200><#0><Space><Esc><Tab><BS>"
        "<Up><Down><Left><Right><Home><End><Ins><Del><PgUp><PgDn><F1><F10>");
    const std::vector<std::string> expected = {
        "a",
        "B",
        " ",
        keys::kF7,
        keys::kEnter,
        "\x13",
        "\x11",
        "<",
        ">",
        "\xc8",
        std::string(1, '\0'),
        " ",
        keys::kEsc,
        keys::kTab,
        keys::kBackspace,
        keys::kUp,
        keys::kDown,
        keys::kLeft,
        keys::kRight,
        keys::kHome,
        keys::kEnd,
        keys::kIns,
        keys::kDel,
        keys::kPgUp,
        keys::kPgDn,
        keys::kF1,
        keys::kF10,
    };
    for (const std::string& key : expected) {
        std::optional<std::string> got = rig.console.read_key(-1);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, key) << keys::key_name(key);
    }
    EXPECT_EQ(keys::scan_code(keys::kF7), 65);
    // The names the scripts are written in read back as the same keys.
    std::string names;
    for (const std::string& key : expected) names += keys::key_name(key);
    ScriptedConsole again(names);
    for (const std::string& key : expected) EXPECT_EQ(again.console.read_key(-1), key);
}

// One table names the keys both ways: the aliases are read, never written.
TEST(HeadlessConsole, KeyNamesBothWays) {
    ScriptedConsole rig("<return><BACKSPACE><space><pgdn><f3>");
    for (const std::string& key :
         {keys::kEnter, keys::kBackspace, std::string(" "), keys::kPgDn, keys::kF3}) {
        EXPECT_EQ(rig.console.read_key(-1), key) << keys::key_name(key);
    }
    const struct {
        std::string key;
        const char* name;
    } written[] = {
        {keys::kEnter, "<Enter>"},
        {keys::kBackspace, "<BS>"},
        {" ", " "},
        {keys::kPgDn, "<PgDn>"},
        {keys::kF10, "<F10>"},
        {"<", "<lt>"},
        {keys::ctrl('S'), "<Ctrl-S>"},
        {keys::extended(16), "<#0><#16>"},
        {"\xc8", "<#200>"},
        {"ab", "<?>"},
    };
    for (const auto& w : written) EXPECT_EQ(keys::key_name(w.key), w.name);
    EXPECT_FALSE(keys::key_from_name("F11"));
    EXPECT_FALSE(keys::key_from_name(""));
}

TEST(HeadlessConsole, WaitsPassOnTheVirtualClockAndTimeOutKeyReads) {
    ScriptedConsole rig("<wait 2>x<tick>y");
    int timeouts = 0;
    std::optional<std::string> key;
    while (!(key = rig.console.read_key(0.5))) ++timeouts;
    EXPECT_EQ(*key, "x");
    EXPECT_EQ(timeouts, 4);
    EXPECT_EQ(rig.console.clock().now().time_text(), "10:00:02");
    EXPECT_EQ(rig.console.read_key(-1), "y");  // an untimed read lets the wait pass
    EXPECT_DOUBLE_EQ(rig.console.clock().now().seconds_since_midnight(), 36002.2);
}

TEST(HeadlessConsole, ADumpShowsRowsAsUtf8TheCursorAndTheColours) {
    ScriptedConsole rig("");
    platform::Screen& screen = rig.console.screen();
    screen.set_colour(14, 1);
    screen.print(std::string("\xc9\xcd\xbb\x01 caf\x82", 9));
    screen.set_colour(16 + 15, 4);  // blinking white on red
    screen.locate(25, 80);
    screen.print("!");
    screen.set_cursor_visible(false);
    rig.console.beep();
    std::string dump = rig.console.render("dump");

    std::vector<std::string> lines;
    for (std::size_t at = 0; at < dump.size();) {
        std::size_t end = dump.find('\n', at);
        lines.push_back(dump.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 1u + 25 + 1 + 25 + 1 + 25 + 1);
    EXPECT_EQ(lines[0], "=== TEST dump cursor=25,80 hidden beeps=1");
    EXPECT_EQ(lines[1], "╔═╗☺ café" + std::string(71, ' '));
    EXPECT_EQ(lines[25], std::string(79, ' ') + "!");
    EXPECT_EQ(lines[26], "--- fg");
    EXPECT_EQ(lines[27], std::string(9, 'e') + std::string(71, '7'));
    EXPECT_EQ(lines[51], std::string(79, '7') + "v");  // blinking letters g..v
    EXPECT_EQ(lines[52], "--- bg");
    EXPECT_EQ(lines[53], std::string(9, '1') + std::string(71, '0'));
    EXPECT_EQ(lines[77], std::string(79, '0') + "4");
    EXPECT_EQ(lines[78], "=== end");
}

TEST(HeadlessConsole, DumpTokensAppendToTheScreenLog) {
    TempMachine machine("");
    std::string log = machine.root() + "/screens.log";
    ScriptedConsole rig("<dump>A<DUMP>B", log);
    rig.console.screen().print("HELLO");
    EXPECT_EQ(rig.console.read_key(-1), "A");
    EXPECT_EQ(rig.console.read_key(-1), "B");
    std::string text = read_host(log);
    EXPECT_EQ(text, rig.console.render("dump") + rig.console.render("dump"));
    EXPECT_NE(text.find("HELLO"), std::string::npos);
}

// A refresh asked for at once always shows the grid; one that is not, only a quarter second
// or more after the last refresh by the console's (virtual) clock. Logged, each is a dump.
TEST(HeadlessConsole, RefreshesAreRateLimitedByTheClockUnlessAskedForAtOnce) {
    TempMachine machine("");
    const std::string log = machine.root() + "/screens.log";
    ScriptedConsole rig("<wait 0.2>a<wait 0.1>b<wait 5>c", log);
    HeadlessConsole& console = rig.console;
    EXPECT_TRUE(console.refresh());  // the first
    EXPECT_FALSE(console.refresh());
    EXPECT_TRUE(console.refresh(true));
    EXPECT_TRUE(console.refresh(true));
    EXPECT_EQ(console.read_key(-1), "a");  // 0.2 s on
    EXPECT_FALSE(console.refresh());
    EXPECT_EQ(console.read_key(-1), "b");  // 0.3 s on
    EXPECT_TRUE(console.refresh());
    EXPECT_FALSE(console.refresh());
    EXPECT_EQ(console.refresh_count(), 4);
    EXPECT_EQ(read_host(log), "");  // not logged unless asked for

    console.log_refreshes(true);
    console.screen().print("COPYING");
    EXPECT_TRUE(console.refresh(true));
    EXPECT_FALSE(console.refresh());
    EXPECT_EQ(console.read_key(-1), "c");
    EXPECT_TRUE(console.refresh());
    EXPECT_EQ(read_host(log), console.render("refresh 5") + console.render("refresh 6"));
}

TEST(HeadlessConsoleDeathTest, EndOfInputEndsTheProgramWithItsOwnStatus) {
    TempMachine machine("");
    std::string log = machine.root() + "/screens.log";
    EXPECT_EXIT(
        {
            ScriptedConsole rig("x", log);
            platform::set_active_console(&rig.console);
            rig.console.screen().print("WAITING");
            // The console stops the program; the program frame ends it with the stop's status.
            try {
                rig.console.read_key(-1);
                rig.console.read_key(-1);
            } catch (const platform::ProgramStop& stop) {
                platform::end_program(stop.status);
            }
        },
        ::testing::ExitedWithCode(platform::kExitEndOfInput), "");
    std::string text = read_host(log);
    EXPECT_EQ(text.rfind("=== TEST end-of-input cursor=1,8", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("WAITING"), std::string::npos);
}

TEST(HeadlessConsoleDeathTest, AnUnknownTokenStopsTheProgramWithTheScriptStatus) {
    for (const char* script : {"<F11>", "<waitx 1>"}) {
        ::testing::internal::CaptureStderr();
        int status = 0;
        try {
            ScriptedConsole rig(script);
            rig.console.read_key(-1);
        } catch (const platform::ProgramStop& stop) {
            status = stop.status;
        }
        EXPECT_EQ(status, platform::kExitBadScript) << script;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("unknown key token"),
                  std::string::npos)
            << script;
    }
}

// A wait that a timed read would slice forever (1e300 - 0.5 == 1e300), or that names no
// number, stops the script at once with the script status and says why.
TEST(HeadlessConsole, AWaitBeyondADayOrNotANumberStopsTheScript) {
    for (const char* script : {"<wait 1e300>", "<wait 86401>", "<wait inf>", "<wait nan>",
                               "<wait -1>", "<wait >", "<wait 2s>", "<wait 1e999>"}) {
        ::testing::internal::CaptureStderr();
        int status = 0;
        try {
            ScriptedConsole rig(script);
            rig.console.read_key(0.5);
        } catch (const platform::ProgramStop& stop) {
            status = stop.status;
        }
        EXPECT_EQ(status, platform::kExitBadScript) << script;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("bad wait"), std::string::npos)
            << script;
    }
    // A day is still a wait.
    ScriptedConsole rig("<wait 86400>x");
    EXPECT_EQ(rig.console.read_key(-1), "x");
}

}  // namespace
