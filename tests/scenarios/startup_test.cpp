// Start-up of 1989TALY: configuration, password, title box, layout tests, counters file, and
// the hand-over to SETUP while no company is loaded.
#include <gtest/gtest.h>

#include "common/common_block.h"
#include "common/password_digest.h"
#include "platform/process.h"
#include "tests/scenarios/harness.h"

namespace {

using scenario::Machine;

constexpr const char* kMain = "C:\\PAY89\\1989TALY";

std::string box_line(unsigned char left, unsigned char fill, unsigned char right) {
    return std::string(1, static_cast<char>(left)) + std::string(77, static_cast<char>(fill)) +
           static_cast<char>(right) + " ";
}

std::string inner_row(std::string_view text) {
    std::string row = "\xb3" + std::string(text);
    row.resize(78, ' ');
    return row + "\xb3 ";
}

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        machine.install_recorder("C:\\PAY89", "SETUP");
        machine.install_recorder("C:\\PAY89", "CONVERT");
    }
    void set_password(const std::string& line7) {
        machine.write_drive_file("C:\\PAY89", {"C:\\PAY89\\", "C:\\PAY89\\", "COL", "LPT1:",
                                               "LPT2:", "SINGLE-COMPANY VERSION 1.01F", line7});
    }
    Machine machine;
};

TEST_F(StartUp, EmptyBlockShowsTheTitleBoxCreatesCountersAndHandsOverToSetup) {
    set_password(common::password_digest("SECRET"));
    auto run = machine.run(kMain, "WRONG<Enter>SECRET<Enter><dump>x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const auto& title = dumps[0];
    EXPECT_EQ(title.trimmed(1), "");
    EXPECT_EQ(title.trimmed(2), "");
    EXPECT_EQ(title.text(3, 1, 80), box_line(213, 205, 184));
    EXPECT_EQ(title.text(4, 1, 80), inner_row(""));
    EXPECT_EQ(title.text(6, 1, 80), inner_row("   KORVALDEN Payroll System Version 1.01F"));
    EXPECT_EQ(title.text(21, 1, 80), inner_row("   Press any key to continue...\xdb"));
    EXPECT_EQ(title.text(23, 1, 80), box_line(212, 205, 190));
    // Colour set: light cyan text; the block blinks in the normal colour.
    EXPECT_EQ(title.fg_at(6, 5), 11);
    EXPECT_EQ(title.fg_at(21, 33), 11 + 16);
    EXPECT_EQ(title.bg_at(21, 33), 0);
    // The password never appears on a screen.
    for (const auto& d : run.dumps) EXPECT_FALSE(d.contains("SECRET")) << d.text_block();

    EXPECT_EQ(machine.read("C:\\PAY89\\000001.KEY"), std::string(48, ' '));
    auto received = machine.received("SETUP");
    EXPECT_EQ(received["valid"], "1");
    EXPECT_EQ(received["function_code"], "1");
    EXPECT_EQ(received["started"], "1");
    EXPECT_EQ(received["display_type"], "COL");
    EXPECT_EQ(received["program_path"], "C:\\PAY89\\");
    EXPECT_EQ(received["data_path"], "C:\\PAY89\\");
    std::string bytes;
    ASSERT_TRUE(platform::decode_hex(received["block_hex"], bytes));
    EXPECT_EQ(bytes.find("SECRET"), std::string::npos);
    EXPECT_EQ(bytes.find("$y$"), std::string::npos);
}

TEST_F(StartUp, PasswordPromptsOnSuccessiveLinesWithoutEcho) {
    set_password("PLAIN");  // a line 7 kept from an earlier release holds the password itself
    auto run = machine.run(kMain, "ONE<Enter>TWO<Enter><dump>PLAIN<Enter><dump>x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].trimmed(1), "Please enter password:");
    EXPECT_EQ(dumps[0].trimmed(2), "Please enter password:");
    EXPECT_EQ(dumps[0].trimmed(3), "Please enter password:");
    EXPECT_EQ(dumps[1].text(6, 1, 80), inner_row("   KORVALDEN Payroll System Version 1.01F"));
    EXPECT_EQ(machine.received("SETUP")["function_code"], "1");
}

TEST_F(StartUp, ThreeWrongPasswordsSaySorryAndWriteNothing) {
    set_password(common::password_digest("SECRET"));
    auto run = machine.run(kMain, "A<Enter>B<Enter>C<Enter>");
    EXPECT_NE(run.exit_status, 0);
    const auto& screen = run.last();
    EXPECT_EQ(screen.trimmed(1), "Please enter password:");
    EXPECT_EQ(screen.trimmed(3), "Please enter password:");
    EXPECT_EQ(screen.trimmed(4), "");
    EXPECT_EQ(screen.trimmed(5), "Sorry...");
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.KEY"));
    EXPECT_TRUE(machine.received("SETUP").empty());
}

TEST_F(StartUp, AnEmptyPasswordLineAsksNothing) {
    auto run = machine.run(kMain, "<dump>x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.script_dumps().at(0).text(6, 1, 80),
              inner_row("   KORVALDEN Payroll System Version 1.01F"));
}

struct LayoutCase {
    const char* name;
    long company_length;  // 0: no company file
    int register_count;
    long register_length;
    int employee_count;
    long ytd_length;
    int expected_code;
};

class OlderLayouts : public StartUp, public ::testing::WithParamInterface<LayoutCase> {};

std::string counters(int employees, int registers) {
    auto field = [](int n) {
        std::string s = n == 0 ? std::string() : " " + std::to_string(n);
        s.resize(6, ' ');
        return s;
    };
    return field(employees) + std::string(6, ' ') + std::string(24, ' ') + field(registers) +
           std::string(6, ' ');
}

TEST_P(OlderLayouts, HandToConvertWithTheirCode) {
    const LayoutCase& c = GetParam();
    machine.write("C:\\PAY89\\000001.KEY", counters(c.employee_count, c.register_count));
    if (c.company_length > 0)
        machine.write("C:\\PAY89\\000001.SET",
                      std::string(static_cast<std::size_t>(c.company_length), ' '));
    if (c.register_length > 0)
        machine.write("C:\\PAY89\\000001.CHK",
                      std::string(static_cast<std::size_t>(c.register_length), 'x'));
    if (c.ytd_length > 0)
        machine.write("C:\\PAY89\\000001.YTD",
                      std::string(static_cast<std::size_t>(c.ytd_length), ' '));
    // The employees counted are on file.
    machine.write("C:\\PAY89\\000001.EMP",
                  std::string(static_cast<std::size_t>(c.employee_count) * 281, ' '));
    auto run = machine.run(kMain, "x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto convert = machine.received("CONVERT");
    auto setup = machine.received("SETUP");
    if (c.expected_code == 0) {
        EXPECT_TRUE(convert.empty());
        EXPECT_EQ(setup["function_code"], "1");
    } else {
        EXPECT_EQ(convert["function_code"], std::to_string(c.expected_code));
        EXPECT_TRUE(setup.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(StartUp, OlderLayouts,
                         ::testing::Values(LayoutCase{"company272", 272, 0, 0, 0, 0, 4},
                                           LayoutCase{"company278", 278, 0, 0, 0, 0, 5},
                                           LayoutCase{"company308", 308, 0, 0, 0, 0, 0},
                                           LayoutCase{"register72", 308, 10, 720, 0, 0, 1},
                                           LayoutCase{"both", 308, 10, 720, 3, 1314, 3},
                                           LayoutCase{"ytdOnly", 0, 0, 0, 3, 1314, 2},
                                           LayoutCase{"current", 308, 10, 940, 3, 1374, 0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(StartUp, NoCompanyFileIsCreatedByTheLayoutTests) {
    machine.write("C:\\PAY89\\000001.KEY", std::string(48, ' '));
    auto run = machine.run(kMain, "x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.SET"));
    EXPECT_EQ(machine.received("SETUP")["function_code"], "1");
}

TEST_F(StartUp, ReturningWithACompanyReadsTheConfigurationAgainWithoutPasswordOrTitle) {
    set_password(common::password_digest("SECRET"));
    machine.write("C:\\PAY89\\000001.KEY", std::string(48, ' '));
    common::CommonBlock block;
    block.company_prefix = "000001";
    block.started = 1;
    block.function_code = 2;  // as SETUP leaves it after a configuration change
    machine.give_block(block);
    auto run = machine.run(kMain, "<dump><Ctrl-S>");
    auto dumps = run.script_dumps();
    ASSERT_FALSE(dumps.empty()) << run.error_output;
    const auto& menu = dumps[0];
    EXPECT_EQ(menu.text(2, 27, 28), "\xb3       MASTER MENU        \xb3") << menu.text_block();
    EXPECT_FALSE(menu.contains("Please enter password"));
    EXPECT_TRUE(machine.received("SETUP").empty());
}

TEST_F(StartUp, MissingDriveFileEndsFatallyAndWritesNothing) {
    ::unlink(machine.host("C:\\PAY89\\DRIVE.FL").c_str());
    auto run = machine.run(kMain, "x");
    EXPECT_EQ(run.exit_status, 1);
    const auto& screen = run.last();
    EXPECT_EQ(screen.text(2, 18, 46), "*** FATAL ERROR 53 OCCURRED - CALL SUPPORT ***")
        << screen.text_block();
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.KEY"));
}

TEST_F(StartUp, UnmappedDataDriveIsAClearFatalErrorAndNoFileElsewhere) {
    machine.write_drive_file("C:\\PAY89", {"C:\\PAY89\\", "Q:\\PAY89\\", "MON",
                                           "LPT1:", "LPT1:", "SINGLE-COMPANY VERSION 1.01F", ""});
    auto run = machine.run(kMain, "xx");
    EXPECT_EQ(run.exit_status, 1);
    const auto& screen = run.last();
    EXPECT_TRUE(screen.contains("*** FATAL ERROR 76 OCCURRED - CALL SUPPORT ***"))
        << screen.text_block();
    EXPECT_TRUE(screen.contains("Q:")) << screen.text_block();
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.KEY"));
}

TEST_F(StartUp, DamagedDriveFileIsReadByTheRule) {
    // Five lines, an unclosed quote and control bytes: read, no crash.
    std::string bytes = "C:\\PAY89\\\r\nC:\\PAY89\\\r\n\"COL\x01\x02\r\nLPT1:\r\n\x1b[2J\r\n";
    machine.write("C:\\PAY89\\DRIVE.FL", bytes);
    auto run = machine.run(kMain, "x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto received = machine.received("SETUP");
    EXPECT_EQ(received["function_code"], "1");
    EXPECT_EQ(received["display_type"], "COL\x01\x02");
}

TEST_F(StartUp, AConfigurationNoProgramCanRunOnIsRefusedAtOnceNamingItsLine) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"", "DRIVE.FL LINE 1 (PROGRAM PATH) IS EMPTY - RUN SETUP TO CONFIGURE THE SYSTEM"},
        {"C:\\PAY89\\\r\n\r\nCOL\r\n",
         "DRIVE.FL LINE 2 (DATA PATH) IS EMPTY - RUN SETUP TO CONFIGURE THE SYSTEM"},
        {"C:\\PAY89\\\r\nC:\\PAY89\\\r\nCOL\r\nLPT1:\r\nLPT1:\r\n" + std::string(70000, 'V') +
             "\r\n",
         "DRIVE.FL LINE 6 (VERSION LINE) IS TOO LONG - RUN SETUP TO CONFIGURE THE SYSTEM"},
    };
    for (const Case& c : cases) {
        machine.write("C:\\PAY89\\DRIVE.FL", c.bytes);
        auto run = machine.run(kMain, "<dump>x");
        EXPECT_EQ(run.exit_status, platform::kExitFatal) << run.error_output;
        ASSERT_FALSE(run.script_dumps().empty());
        EXPECT_TRUE(run.script_dumps()[0].contains(c.message))
            << run.script_dumps()[0].text_block();
        // After the key the reason stays on the terminal, alone.
        EXPECT_TRUE(run.last().contains(c.message)) << run.last().text_block();
        EXPECT_FALSE(run.last().contains("Press any key")) << run.last().text_block();
        EXPECT_TRUE(machine.received("SETUP").empty());  // nothing handed on
    }
}

// Counted records that are not on file are lost without a word: the start says which and ends
// before anything is written. The fatal message stands alone on a cleared row and is all the
// screen keeps at the end, not the title box still asking for a key.
TEST_F(StartUp, ACountAboveItsFileEndsTheStartNamingBoth) {
    const std::string counters = " 3    " + std::string(42, ' ');
    machine.write("C:\\PAY89\\000001.KEY", counters);
    machine.write("C:\\PAY89\\000001.EMP", std::string(2 * 281, ' '));
    auto run = machine.run(kMain, "xx");
    EXPECT_EQ(run.exit_status, platform::kExitFatal) << run.error_output;
    const auto& screen = run.last();
    EXPECT_EQ(screen.trimmed(2),
              std::string(17, ' ') + "*** FATAL ERROR 63 OCCURRED - CALL SUPPORT ***")
        << screen.text_block();
    const std::string reason = "C:\\PAY89\\000001.KEY record 1: 3 counted, 000001.EMP holds 2";
    EXPECT_EQ(screen.trimmed(4), std::string(41 - reason.size() / 2 - 1, ' ') + reason)
        << screen.text_block();
    for (int row : {1, 3, 5, 6, 21, 23}) EXPECT_EQ(screen.trimmed(row), "") << row;
    EXPECT_FALSE(screen.contains("Press any key")) << screen.text_block();
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.KEY"), counters);
    EXPECT_EQ(machine.size("C:\\PAY89\\000001.EMP"), 2 * 281);
    EXPECT_TRUE(machine.received("SETUP").empty());
}

TEST_F(StartUp, LeftoversOfARewriteKilledHalfWayAreDeletedAtTheFirstStart) {
    machine.write("C:\\PAY89\\000001.KEY", std::string(48, ' '));
    machine.write("C:\\PAY89\\.000001.BAK.new.4711", "HALF");
    machine.write("C:\\PAY89\\.DRIVE.FL.new.0123456789abcdef", "HALF");
    machine.write("C:\\PAY89\\.KEEP", "NOT A LEFTOVER");
    auto run = machine.run(kMain, "x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_FALSE(machine.exists("C:\\PAY89\\.000001.BAK.new.4711"));
    EXPECT_FALSE(machine.exists("C:\\PAY89\\.DRIVE.FL.new.0123456789abcdef"));
    EXPECT_TRUE(machine.exists("C:\\PAY89\\.KEEP"));
}

TEST_F(StartUp, AMissingConfigurationOrDriveSaysHowToFixIt) {
    ::unlink(machine.host("C:\\PAY89\\DRIVE.FL").c_str());
    auto missing = machine.run(kMain, "x");
    EXPECT_EQ(missing.exit_status, platform::kExitFatal);
    EXPECT_TRUE(missing.last().contains(
        "no DRIVE.FL in C:\\PAY89: start in the program directory, or run SETUP"))
        << missing.last().text_block();

    machine.write_drive_file("C:\\PAY89", {"C:\\PAY89\\", "Q:\\PAY89\\", "MON",
                                           "LPT1:", "LPT1:", "SINGLE-COMPANY VERSION 1.01F", ""});
    auto unmapped = machine.run(kMain, "xx");
    EXPECT_EQ(unmapped.exit_status, platform::kExitFatal);
    EXPECT_TRUE(unmapped.last().contains(
        "drive Q: is not mapped: set KORVALDEN_DRIVE_Q or make $KORVALDEN_MACHINE/Q"))
        << unmapped.last().text_block();
}

}  // namespace
