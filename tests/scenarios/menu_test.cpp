// The master menu of 1989TALY through the real programs, headless: the screen as drawn, the
// clock and help line on ticks, navigation, the shortcuts, the hand-overs with their codes and
// the block, System shutdown, Backup files, the misc reports menu and its period selection.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "platform/process.h"
#include "tests/scenarios/harness.h"

namespace {

using scenario::Machine;

// The text of the PDFs a shell pattern names (pdftotext -layout), "" when there is none.
std::string pdf_text(const std::string& pattern) {
    std::string text;
    FILE* pipe = ::popen(
        ("for f in " + pattern + "; do [ -f \"$f\" ] && pdftotext -layout \"$f\" -; done").c_str(),
        "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}
using scenario::RunResult;
using scenario::ScreenDump;

constexpr const char* kMain = "C:\\PAY89\\1989TALY";

// A block as SETUP leaves it after loading the company: the menu opens at once.
common::CommonBlock started_block() {
    common::CommonBlock block = scenario::loaded_block();
    block.company_name = "MENU TEST COMPANY";
    return block;
}

// A company file (.SET, one 308-byte record) as a new installation writes it.
std::string company_record() {
    auto field = [](std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    };
    std::string r = field("PAT OWNER", 35) + field("MENU TEST COMPANY", 35) +
                    field("1 MAIN STREET", 35) + field("SACRAMENTO, CA 95814", 35) + "916" + "555" +
                    "1234" + "W" + field("94-1234567", 15) + field("123-4567-8", 15) + "03" + "4" +
                    "00" + "1" + field("DEDUCTION #1", 15) + field("DEDUCTION #2", 15) +
                    field("DEDUCTION #3", 15) + field("DEDUCTION #4", 15) + "C" + "015" +
                    std::string(27, ' ') + "018" + std::string(27, ' ');
    return r;
}

std::string repeat(std::string_view token, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += token;
    return s;
}

// The expected master menu, row by row (CP437 bytes, 80 each).
std::vector<std::string> expected_menu() {
    std::vector<std::string> rows(25, std::string(80, ' '));
    auto put = [&](int r, int c, std::string_view text) {
        rows[static_cast<std::size_t>(r - 1)].replace(static_cast<std::size_t>(c - 1), text.size(),
                                                      text);
    };
    put(1, 27, "\xda" + std::string(26, '\xc4') + "\xbf");
    put(2, 27, "\xb3       MASTER MENU        \xb3");
    put(3, 27, "\xc0" + std::string(26, '\xc4') + "\xd9");
    put(4, 28, "California - Version 1.01F");
    put(6, 6, "PERSONNEL MAINTENANCE:");
    put(6, 50, "SYSTEM UTILITIES:");
    put(7, 10, " Add a new employee ");
    put(7, 54, " System shutdown ");
    put(8, 10, " Modify an existing employee ");
    put(8, 54, " Backup files ");
    put(9, 54, " Void a check ");
    put(10, 6, "PAYROLL MAINTENANCE:");
    put(10, 54, " Compute gross from net ");
    put(11, 10, " Pre-pay or termination ");
    put(11, 54, " Display last nets ");
    put(12, 10, " Enter payroll data ");
    put(13, 10, " Modify payroll data ");
    put(13, 50, "OPTIONAL REPORTS:");
    put(14, 10, " Display payroll data ");
    put(14, 54, " Misc reports menu ");
    put(15, 10, " Delete a payroll entry ");
    put(15, 54, " Print anniversary list ");
    put(16, 54, " Print birthday list ");
    put(17, 6, "PAYROLL PROCESSING:");
    put(17, 54, " Print employee list ");
    put(18, 10, " Run the payroll ");
    put(19, 10, " Time card labels ");
    put(19, 50, "CONFIGURATION ROUTINES:");
    put(20, 10, " Print quarter end reports ");
    put(20, 54, " Update company info ");
    put(21, 10, " Print year end reports ");
    put(21, 54, " Update system config ");
    return rows;
}

const std::string kHelpText =
    "To move lightbar, use \x1a \x18 \x19 \x1b keys or space bar.  Press <RETURN> to select "
    "desired option.  ";

// Row 24 after the tick that shows 1-based position p of the help text.
std::string help_row(int p) {
    std::string twice = kHelpText + kHelpText;
    return twice.substr(static_cast<std::size_t>(p - 1), 79) + " ";
}

bool is_master_menu(const ScreenDump& d) {
    return d.program == "1989TALY" && d.text(2, 27, 28) == "\xb3       MASTER MENU        \xb3";
}

// Is item (row, column, text) in the highlight colour (black on light cyan)?
bool highlighted(const ScreenDump& d, int row, int column) {
    return d.fg_at(row, column) == 0 && d.bg_at(row, column) == 11;
}

class MasterMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        machine.write("C:\\PAY89\\000001.KEY", std::string(48, ' '));
        machine.write("C:\\PAY89\\000001.SET", company_record());
    }
    RunResult run_menu(const std::string& script, common::CommonBlock block = started_block()) {
        machine.give_block(block);
        return machine.run(kMain, script);
    }
    Machine machine;
};

TEST_F(MasterMenu, IsDrawnAsTheTableGivesItWithItem1Highlighted) {
    auto run = run_menu("<dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const ScreenDump& menu = dumps[0];
    std::vector<std::string> expected = expected_menu();
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(menu.rows[static_cast<std::size_t>(r - 1)],
                  expected[static_cast<std::size_t>(r - 1)])
            << "row " << r << "\n"
            << menu.text_block();
    EXPECT_FALSE(menu.cursor_visible);
    // Title box and headings yellow; the body light cyan; item 1 black on light cyan.
    EXPECT_EQ(menu.fg_at(2, 30), 14);
    EXPECT_EQ(menu.fg_at(6, 6), 14);
    EXPECT_EQ(menu.fg_at(19, 72), 14);
    EXPECT_EQ(menu.fg_at(4, 28), 11);
    for (int c = 10; c < 10 + 20; ++c) EXPECT_TRUE(highlighted(menu, 7, c)) << c;
    EXPECT_FALSE(highlighted(menu, 8, 10));
    EXPECT_EQ(menu.fg_at(8, 11), 11);
    EXPECT_EQ(menu.bg_at(8, 11), 0);
}

TEST_F(MasterMenu, TicksShowTheDateTheBlinkingClockAndTheScrollingHelpLine) {
    // The clock starts at 10:30:00; each tick is 0.2 s.
    auto run = run_menu("<tick><dump><tick><tick><dump>" + repeat("<tick>", 88) +
                        "<dump><tick><dump>"
                        "<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 4u);
    const ScreenDump& first = dumps[0];
    EXPECT_EQ(first.text(1, 69, 12), "06-15-1989  ");
    EXPECT_EQ(first.text(2, 71, 10), "10 30 AM  ");  // 10:30:00.2: an even second
    EXPECT_EQ(first.text(24, 1, 80), help_row(2));
    EXPECT_EQ(first.fg_at(1, 69), 14);
    EXPECT_EQ(first.fg_at(2, 71), 14);
    EXPECT_EQ(first.fg_at(24, 1), 14);
    // The rest of the menu is untouched by the tick.
    EXPECT_TRUE(highlighted(first, 7, 10));
    EXPECT_EQ(first.fg_at(8, 11), 11);

    const ScreenDump& third = dumps[1];
    EXPECT_EQ(third.text(2, 71, 8), "10:30 AM");  // 10:30:00.6 counts as second 1: odd
    EXPECT_EQ(third.text(24, 1, 80), help_row(4));

    // 91 ticks: the position reaches the text length (92) and shows its last character first.
    EXPECT_EQ(dumps[2].text(24, 1, 80), help_row(92));
    EXPECT_EQ(dumps[2].text(24, 1, 2), " T");
    // Then the scroll starts again from position 2.
    EXPECT_EQ(dumps[3].text(24, 1, 80), help_row(2));
}

TEST_F(MasterMenu, ArrowsMoveTheHighlightFKeysKeepItLettersBeep) {
    auto run = run_menu(
        "<Right><dump><F9><dump>a<dump><Left><Left><dump><Up><dump><Down><dump>"
        "<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 6u);
    // Right from item 1 (group A) goes to item 12 (group B).
    EXPECT_TRUE(highlighted(dumps[0], 7, 54));
    EXPECT_FALSE(highlighted(dumps[0], 7, 10));
    EXPECT_EQ(dumps[0].fg_at(7, 10), 11);
    // An F-key keeps it, without a beep; a letter beeps and keeps it.
    EXPECT_TRUE(highlighted(dumps[1], 7, 54));
    EXPECT_EQ(dumps[1].beeps, 0);
    EXPECT_TRUE(highlighted(dumps[2], 7, 54));
    EXPECT_EQ(dumps[2].beeps, 1);
    // Left twice: B → A → F (item 21).
    EXPECT_TRUE(highlighted(dumps[3], 20, 54));
    EXPECT_FALSE(highlighted(dumps[3], 7, 54));
    // Up: item 20; Down: item 21 again.
    EXPECT_TRUE(highlighted(dumps[4], 17, 54));
    EXPECT_FALSE(highlighted(dumps[4], 20, 54));
    EXPECT_TRUE(highlighted(dumps[5], 20, 54));
    for (const auto& d : dumps) EXPECT_FALSE(d.cursor_visible);
}

TEST_F(MasterMenu, CtrlSShutsDownFromAnyItemWithTheClosingText) {
    for (const std::string& moves : {std::string(), repeat("<Down>", 5), std::string("<Up>"),
                                     std::string("<Right><Right><Right>")}) {
        auto run = run_menu(moves + "<Ctrl-S>");
        ASSERT_EQ(run.exit_status, 0) << moves << run.error_output;
        const ScreenDump& end = run.last();
        EXPECT_EQ(end.label, "end");
        EXPECT_EQ(end.trimmed(1), "THANK YOU FOR") << end.text_block();
        EXPECT_EQ(end.trimmed(2), "     USING KORVALDEN (TM).");
        EXPECT_EQ(end.trimmed(3), "          IF YOU LIKE OUR PROGRAM AND");
        EXPECT_EQ(end.trimmed(4), "               REFER US TO A FRIEND, YOU WILL");
        EXPECT_EQ(end.trimmed(5), "                    RECEIVE A $10.00 REFERRAL FEE.");
        for (int r = 6; r <= 25; ++r) EXPECT_EQ(end.trimmed(r), "") << r;
    }
}

TEST_F(MasterMenu, EnterOnSystemShutdownEndsTheRun) {
    auto run = run_menu("<Right><Enter>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.last().trimmed(1), "THANK YOU FOR");
}

TEST_F(MasterMenu, StartUpFromAnEmptyBlockGoesThroughSetupToTheMenu) {
    // The operator's start: title box, a key, SETUP loads the company and hands back.
    auto run = machine.run(kMain, "x<dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(is_master_menu(dumps[0])) << dumps[0].text_block();
    EXPECT_TRUE(highlighted(dumps[0], 7, 10));
}

// --- backup --------------------------------------------------------------------------------

class Backup : public MasterMenu {
  protected:
    void install_back(const std::string& script_body) {
        machine.write("C:\\PAY89\\BACK", "#!/bin/sh\n" + script_body);
        ASSERT_EQ(::chmod(machine.host("C:\\PAY89\\BACK").c_str(), 0755), 0);
    }
    static constexpr const char* kToBackup = "<Right><Down><Enter>";
};

TEST_F(Backup, ShowsItsScreenRunsBackInTheProgramDirectoryAndReturns) {
    install_back("pwd > BACKUP.LOG\n");
    auto run = run_menu(std::string(kToBackup) + "<dump>x<dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& screen = dumps[0];
    EXPECT_EQ(screen.text(2, 28, 27), "\xb3    BACKUP DATA FILES    \xb3") << screen.text_block();
    EXPECT_EQ(screen.trimmed(9),
              "     This routine will backup all of your data files.  Please remove the disk");
    EXPECT_EQ(screen.trimmed(10),
              "     in drive A: (the first disk drive on your system) and insert your backup");
    EXPECT_EQ(screen.trimmed(11), "     disk.");
    EXPECT_EQ(screen.trimmed(14), "     Press any key when ready to proceed...\xdb");
    EXPECT_EQ(screen.fg_at(9, 6), 11);
    // The block blinks in the reversed normal colours.
    EXPECT_EQ(screen.fg_at(14, 44), 0 + 16);
    EXPECT_EQ(screen.bg_at(14, 44), 11);
    EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();
    std::string ran_in = machine.read("C:\\PAY89\\BACKUP.LOG");
    EXPECT_EQ(ran_in, machine.host("C:\\PAY89") + "\n");
}

TEST_F(Backup, MissingOrFailingBackSaysSoAndReturnsToTheMenu) {
    auto run = run_menu(std::string(kToBackup) + "x<dump>x<dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(dumps[0].contains("NO BACKUP MADE: THERE IS NO BACK PROGRAM IN C:\\PAY89"))
        << dumps[0].text_block();
    EXPECT_GE(dumps[0].beeps, 1);
    EXPECT_TRUE(is_master_menu(dumps[1]));

    install_back("exit 3\n");
    run = run_menu(std::string(kToBackup) + "x<dump>x<dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(dumps[0].contains("THE BACK PROGRAM ENDED WITH ERROR STATUS 3 - CHECK THE BACKUP"))
        << dumps[0].text_block();
    EXPECT_TRUE(is_master_menu(dumps[1]));

    // A BACK that is there but may not be run.
    ASSERT_EQ(::chmod(machine.host("C:\\PAY89\\BACK").c_str(), 0644), 0);
    run = run_menu(std::string(kToBackup) + "x<dump>x<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_TRUE(run.script_dumps().at(0).contains("NO BACKUP MADE: THE BACK PROGRAM CANNOT BE RUN"))
        << run.script_dumps().at(0).text_block();
}

// --- hand-overs ----------------------------------------------------------------------------

struct HandOverCase {
    const char* name;
    std::string keys;     // from the menu with item 1 highlighted
    const char* program;  // the program handed to
    const char* code;     // function_code it receives
};

class HandOver : public MasterMenu, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOver, ReachesItsProgramWithItsCodeAndTheBlock) {
    const HandOverCase& c = GetParam();
    machine.install_recorder("C:\\PAY89", c.program);
    auto run = run_menu(c.keys);
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.last().label, std::string("hand-over ") + c.program);
    auto received = machine.received(c.program);
    EXPECT_EQ(received["valid"], "1");
    EXPECT_EQ(received["function_code"], c.code);
    EXPECT_EQ(received["company_prefix"], "000001");
    EXPECT_EQ(received["started"], "1");
    EXPECT_EQ(received["program_path"], "C:\\PAY89\\");
    EXPECT_EQ(received["display_type"], "COL");
    // The rest of the block arrives as it was.
    common::CommonBlock expected = started_block();
    expected.function_code = std::stod(c.code);
    std::string bytes;
    ASSERT_TRUE(platform::decode_hex(received["block_hex"], bytes));
    common::CommonBlock got;
    ASSERT_TRUE(common::CommonBlock::deserialise(bytes, got));
    EXPECT_EQ(got, expected);
}

std::string down_to(int item) {
    return repeat("<Down>", item - 1);
}

INSTANTIATE_TEST_SUITE_P(
    MasterMenu, HandOver,
    ::testing::Values(HandOverCase{"DisplayPayrollData", down_to(6) + "<Enter>", "AMENDRUN", "1"},
                      HandOverCase{"TimeCardLabels", down_to(9) + "<Enter>", "AMENDRUN", "3"},
                      HandOverCase{"QuarterEndReports", down_to(10) + "<Enter>", "QTRBOOKS", "1"},
                      HandOverCase{"YearEndReports", down_to(11) + "<Enter>", "QTRBOOKS", "2"},
                      HandOverCase{"VoidACheck", down_to(14) + "<Enter>", "AMENDRUN", "4"},
                      HandOverCase{"DisplayLastNets", down_to(16) + "<Enter>", "AMENDRUN", "2"},
                      HandOverCase{"AnniversaryList", down_to(18) + "<Enter>", "ROSTERLS", "2"},
                      HandOverCase{"BirthdayList", down_to(19) + "<Enter>", "ROSTERLS", "3"},
                      HandOverCase{"EmployeeList", down_to(20) + "<Enter>", "ROSTERLS", "1"},
                      HandOverCase{"UpdateCompanyInfo", down_to(21) + "<Enter>", "SETUP", "1"},
                      HandOverCase{"UpdateSystemConfig", down_to(22) + "<Enter>", "SETUP", "2"},
                      HandOverCase{"CtrlDDisplaysPayroll", "<Down><Down><Ctrl-D>", "AMENDRUN", "1"},
                      HandOverCase{"CtrlNShowsLastNets", "<Ctrl-N>", "AMENDRUN", "2"},
                      HandOverCase{"CtrlVVoidsACheck", "<Up><Ctrl-V>", "AMENDRUN", "4"},
                      HandOverCase{"MiscYtdEarningsRegister",
                                   down_to(17) + "<Enter><Down><Down><Down><Enter>", "QTRBOOKS",
                                   "3"},
                      HandOverCase{"MiscReprintACheck",
                                   down_to(17) + "<Enter><Down><Down><Down><Down><Down><Enter>",
                                   "AMENDRUN", "5"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Through the real programs and stand-ins: each shows its code and hands back to the menu.
TEST_F(MasterMenu, HandOversComeBackToTheMenu) {
    struct RoundTrip {
        std::string keys;
        const char* program;
        const char* code_text;  // what the program shows for its code
        const char* leave;      // the keys that hand back
    };
    const RoundTrip trips[] = {
        // No payroll entries: the review's header and RETURN TO MAIN MENU at once.
        {down_to(6) + "<Enter>", "AMENDRUN", "\xb3   REVIEW PAYROLL INPUT   \xb3", "<Enter>"},
        {down_to(10) + "<Enter>", "QTRBOOKS", "QUARTER END REPORTS", "<F4>"},
    };
    for (const RoundTrip& trip : trips) {
        auto run = run_menu(trip.keys + "<dump>" + trip.leave + "<dump><Ctrl-S>");
        ASSERT_EQ(run.exit_status, 0) << trip.program << run.error_output;
        auto dumps = run.script_dumps();
        ASSERT_EQ(dumps.size(), 2u) << trip.program;
        EXPECT_EQ(dumps[0].program, trip.program);
        EXPECT_TRUE(dumps[0].contains(trip.code_text)) << dumps[0].text_block();
        EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();
        EXPECT_TRUE(highlighted(dumps[1], 7, 10));
    }
}

// ROSTERLS prints without a key and hands back: its last screen is the list's status line, the
// list is on the register printer and the master menu is back.
TEST_F(MasterMenu, TheListItemsPrintThroughRosterlsAndComeBackToTheMenu) {
    common::Record employee(common::emp::layout());
    employee.set_text(common::emp::employee_number, "0001");
    employee.set_text(common::emp::last_name, "DOE");
    employee.set_text(common::emp::first_name, "JOHN");
    employee.set_text(common::emp::anniversary_month, "06");  // the month of the run
    machine.write("C:\\PAY89\\000001.EMP", employee.bytes());
    machine.write("C:\\PAY89\\000001.KEY", " 1     1    " + std::string(36, ' '));
    common::CommonBlock block = started_block();
    block.condensed_print = "<C>";
    block.normal_print = "<N>";
    struct Trip {
        int item;
        const char* status;
        const char* printed;  // a line of the printout
    };
    const Trip trips[] = {
        {20, "PRINTING EMPLOYEE LIST BY LAST NAME, PLEASE WAIT...", "DOE, JOHN "},
        {18, "PRINTING ANNIVERSARY LIST, PLEASE WAIT...", "JOHN  & [  ]   DOE"},
        {19, "PRINTING BIRTHDAY LIST, PLEASE WAIT...", "BIRTHDAY LISTING FOR THE MONTH OF"},
    };
    for (const Trip& trip : trips) {
        std::remove((machine.root() + "/PRINTER/LPT1").c_str());
        auto run = run_menu(down_to(trip.item) + "<Enter><dump><Ctrl-S>", block);
        ASSERT_EQ(run.exit_status, 0) << trip.item << run.error_output;
        const ScreenDump* last = run.find("ROSTERLS", "hand-over 1989TALY");
        ASSERT_NE(last, nullptr) << trip.item;
        EXPECT_EQ(last->trimmed(12),
                  std::string(41 - std::string(trip.status).size() / 2 - 1, ' ') + trip.status)
            << last->text_block();
        auto dumps = run.script_dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_TRUE(is_master_menu(dumps[0])) << dumps[0].text_block();
        const std::string printed = machine.printer("LPT1");
        EXPECT_NE(printed.find(trip.printed), std::string::npos) << trip.item << printed;
        EXPECT_EQ(printed.substr(printed.size() - 1), "\f") << trip.item;
        EXPECT_EQ(printed.substr(0, 3), trip.item == 20 ? "<C>" : "<N>") << trip.item;
    }
    // Each list also as a PDF in the machine's PDF folder, named by program and report, the
    // block's mode strings taken as pitch switches.
    const std::string folder = machine.root() + "/PDF/";
    const std::pair<const char*, const char*> reports[] = {
        {"EMPLOYEE-LIST", "DOE, JOHN"},
        {"ANNIVERSARY-LIST", "ANNIVERSARY LISTING FOR THE MONTH OF JUNE"},
        {"BIRTHDAY-LIST", "BIRTHDAY LISTING FOR THE MONTH OF"}};
    for (const auto& [report, printed] : reports) {
        const std::string text = pdf_text(folder + "ROSTERLS-" + report + "-*.pdf");
        EXPECT_NE(text.find(printed), std::string::npos) << report << text;
        EXPECT_EQ(text.find("<C>"), std::string::npos) << report;
        EXPECT_EQ(text.find("<N>"), std::string::npos) << report;
    }
}

// Local functions open inside 1989TALY and return to the menu entry.
TEST_F(MasterMenu, LocalItemsOpenTheirFunctionInThisProgram) {
    for (int item : {1, 2, 3}) {
        auto run = run_menu(down_to(item) + "<Enter><dump>");
        auto dumps = run.script_dumps();
        ASSERT_EQ(dumps.size(), 1u) << item << run.error_output;
        EXPECT_EQ(dumps[0].program, "1989TALY") << item;
        EXPECT_FALSE(is_master_menu(dumps[0])) << item << dumps[0].text_block();
    }
    // The payroll functions: the screen each opens with, and F4 back to the menu.
    struct Opened {
        int item;
        std::string title_row;  // row 2 of the title box
        std::string prompt;     // a row of the body
    };
    const Opened payroll[] = {
        {3, "\xb3    SELECT AN EMPLOYEE    \xb3",
         "Enter name or number of employee you wish to select:"},
        {4, "\xb3    SELECT AN EMPLOYEE    \xb3",
         "Enter name or number of employee you wish to select:"},
        {5, "\xb3   MODIFY PAYROLL DATA   \xb3",
         "Enter reference number of payroll record you wish to modify:"},
        {7, "\xb3  REMOVE A PAYROLL ENTRY \xb3",
         "Enter reference number of payroll record you wish to delete:"},
        {8, "\xb3   PROCESS PAYROLL DATA   \xb3", "        Starting check #:  00001"},
    };
    for (const Opened& o : payroll) {
        // Item 4's F4 asks about automatic checks first.
        auto run = run_menu(down_to(o.item) + "<Enter><dump><F4>" + (o.item == 4 ? "N" : "") +
                            "<dump><Ctrl-S>");
        ASSERT_EQ(run.exit_status, 0) << o.item << run.error_output;
        auto dumps = run.script_dumps();
        ASSERT_EQ(dumps.size(), 2u) << o.item;
        EXPECT_TRUE(dumps[0].contains(o.title_row)) << o.item << dumps[0].text_block();
        EXPECT_TRUE(dumps[0].contains(o.prompt)) << o.item << dumps[0].text_block();
        EXPECT_TRUE(is_master_menu(dumps[1])) << o.item << dumps[1].text_block();
    }
}

TEST_F(MasterMenu, Code9OpensModifyPayrollDataAndCode10TheMiscReportsMenu) {
    common::CommonBlock block = started_block();
    block.function_code = 9;
    auto run = run_menu("<dump><F4><dump><Ctrl-S>", block);
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u) << run.error_output;
    EXPECT_EQ(dumps[0].text(2, 28, 27), "\xb3   MODIFY PAYROLL DATA   \xb3")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].trimmed(12), "Enter reference number of payroll record you wish to modify:");
    EXPECT_EQ(dumps[0].cursor_row, 12);
    EXPECT_EQ(dumps[0].cursor_column, 62);
    // F4 leaves it with function code 0: the master menu, not Modify again.
    EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();

    block.function_code = 10;
    run = run_menu("<dump><Up><Enter><dump><Ctrl-S>", block);
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].text(2, 26, 30), "\xb3 MISCELLANEOUS REPORTS MENU \xb3")
        << dumps[0].text_block();
    // RETURN TO THE MAIN MENU: the master menu, with function code 0 (not 10 again).
    EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();
}

// --- misc reports and period selection -----------------------------------------------------

TEST_F(MasterMenu, MiscReportsMenuIsALightbarWithTheCursorOnTheItem) {
    auto run = run_menu(down_to(17) +
                        "<Enter><dump><Down><dump>x<Up><Up><dump><Enter><dump>"
                        "<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 4u);
    const ScreenDump& misc = dumps[0];
    EXPECT_EQ(misc.text(1, 26, 30), "\xda" + std::string(28, '\xc4') + "\xbf");
    EXPECT_EQ(misc.text(2, 26, 30), "\xb3 MISCELLANEOUS REPORTS MENU \xb3");
    EXPECT_EQ(misc.text(11, 26, 22), " Print check register ");
    EXPECT_EQ(misc.text(12, 26, 29), " Print individual pay record ");
    EXPECT_EQ(misc.text(13, 26, 28), " Print workers' comp report ");
    EXPECT_EQ(misc.text(14, 26, 29), " Print ytd earnings register ");
    EXPECT_EQ(misc.text(15, 26, 18), " Verify the books ");
    EXPECT_EQ(misc.text(16, 26, 17), " Reprint a check ");
    EXPECT_EQ(misc.text(23, 28, 25), " RETURN TO THE MAIN MENU ");
    EXPECT_TRUE(highlighted(misc, 11, 26));
    EXPECT_EQ(misc.fg_at(12, 27), 11);
    EXPECT_TRUE(misc.cursor_visible);
    EXPECT_EQ(misc.cursor_row, 11);
    EXPECT_EQ(misc.cursor_column, 26);

    EXPECT_TRUE(highlighted(dumps[1], 12, 26));
    EXPECT_EQ(dumps[1].cursor_row, 12);
    // A letter beeps; Up from item 1 wraps to the last item.
    EXPECT_EQ(dumps[2].beeps, 1);
    EXPECT_TRUE(highlighted(dumps[2], 23, 28));
    EXPECT_EQ(dumps[2].cursor_row, 23);
    EXPECT_EQ(dumps[2].cursor_column, 28);
    EXPECT_TRUE(is_master_menu(dumps[3]));
}

// A period register through the real ROSTERLS: printed, the sort work file gone, and the misc
// reports menu back at once (code 10); an empty period shows its two lines and waits for a key.
TEST_F(MasterMenu, PeriodRegistersPrintThroughRosterlsAndReopenTheMiscReportsMenu) {
    common::Record check(common::chk::layout());
    check.set_text(common::chk::check_date, "06-30-89");
    check.set_single(common::chk::gross, 123.45);
    check.set_single(common::chk::net_pay, 100);
    check.set_text(common::chk::void_flag, "N");
    check.set_text(common::chk::employee_number, "0001");
    check.set_text(common::chk::check_number, "00101");
    machine.write("C:\\PAY89\\000001.CHK", check.bytes());
    machine.write("C:\\PAY89\\000001.KEY", std::string(36, ' ') + " 1    00101 ");
    auto run = run_menu(down_to(17) + "<Enter><Enter><F7><dump><Up><Enter><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].text(2, 26, 30), "\xb3 MISCELLANEOUS REPORTS MENU \xb3")
        << dumps[0].text_block();
    const std::string printed = machine.printer("LPT1");
    EXPECT_NE(printed.find("CHECK REGISTER FROM 01-01-89 TO 12-31-89"), std::string::npos);
    EXPECT_NE(printed.find("     123.45"), std::string::npos) << printed;
    EXPECT_NE(printed.find("NUMBER OF CHECKS:            1"), std::string::npos);
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.SRT"));

    // 01-01-1990 onwards: no check.
    std::remove((machine.root() + "/PRINTER/LPT1").c_str());
    run = run_menu(down_to(17) +
                   "<Enter><Down><Enter><Down><Down>1990<F7><dump>x<dump><Up><Enter>"
                   "<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].program, "ROSTERLS");
    EXPECT_EQ(dumps[0].trimmed(12), std::string(24, ' ') + "THERE IS NO DATA FOR THIS PERIOD");
    EXPECT_EQ(dumps[0].trimmed(13), std::string(26, ' ') + "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(dumps[1].text(2, 26, 30), "\xb3 MISCELLANEOUS REPORTS MENU \xb3");
    EXPECT_EQ(machine.printer("LPT1"), "");
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.SRT"));
}

TEST_F(MasterMenu, PeriodSelectionAcceptedUnchangedHandsTheYearToRosterls) {
    machine.install_recorder("C:\\PAY89", "ROSTERLS");
    auto run = run_menu(down_to(17) + "<Enter><Enter><dump><F7>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const ScreenDump& form = dumps[0];
    EXPECT_EQ(form.text(2, 27, 29), "\xb3     PERIOD SELECTION      \xb3") << form.text_block();
    EXPECT_EQ(form.trimmed(11), "    ENTER PERIOD BEGINNING DATE:  01-01-1989");
    EXPECT_EQ(form.trimmed(12), "       ENTER PERIOD ENDING DATE:  12-31-1989");
    EXPECT_EQ(form.text(25, 17, 49), "F7: Process Data  F4: Return to misc reports menu");
    EXPECT_EQ(form.fg_at(25, 17), 14);
    // Field 1 is being edited: highlighted, the cursor on its first position.
    EXPECT_TRUE(highlighted(form, 11, 35));
    EXPECT_EQ(form.fg_at(11, 38), 11);
    EXPECT_TRUE(form.cursor_visible);
    EXPECT_EQ(form.cursor_row, 11);
    EXPECT_EQ(form.cursor_column, 35);

    EXPECT_EQ(run.last().label, "hand-over ROSTERLS");
    auto received = machine.received("ROSTERLS");
    EXPECT_EQ(received["function_code"], "4");
    EXPECT_EQ(received["period_from"], "01-01-89");
    EXPECT_EQ(received["period_to"], "12-31-89");
}

TEST_F(MasterMenu, PeriodReportsCarryTheirCodesAndTypedDates) {
    machine.install_recorder("C:\\PAY89", "ROSTERLS");
    // Workers' comp report, period 04-01-1989 to 06-30-1989 typed over the defaults.
    auto run = run_menu(down_to(17) + "<Enter><Down><Down><Enter>0401<Down>0630<F7>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto received = machine.received("ROSTERLS");
    EXPECT_EQ(received["function_code"], "6");
    EXPECT_EQ(received["period_from"], "04-01-89");
    EXPECT_EQ(received["period_to"], "06-30-89");

    run = run_menu(down_to(17) + "<Enter><Down><Enter><F7>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(machine.received("ROSTERLS")["function_code"], "5");
}

TEST_F(MasterMenu, PeriodSelectionRefusesABadDateAndF4GoesBackToTheMiscMenu) {
    machine.install_recorder("C:\\PAY89", "ROSTERLS");
    const std::string to_period = down_to(17) + "<Enter><Enter>";
    auto run = run_menu(to_period + "13<F7><dump><F4><dump><Up><Enter><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    // Month 13: the message blinks on row 23 and the cursor is back on the month.
    EXPECT_EQ(dumps[0].text(23, 28, 27), "INVALID MONTH - ENTER AGAIN") << dumps[0].text_block();
    EXPECT_EQ(dumps[0].fg_at(23, 28), 11 + 16);
    EXPECT_EQ(dumps[0].cursor_row, 11);
    EXPECT_EQ(dumps[0].cursor_column, 35);
    // F4: the misc reports menu again, item 1 highlighted; its last item: the master menu.
    EXPECT_EQ(dumps[1].text(2, 26, 30), "\xb3 MISCELLANEOUS REPORTS MENU \xb3");
    EXPECT_TRUE(highlighted(dumps[1], 11, 26));
    EXPECT_TRUE(is_master_menu(dumps[2]));
    EXPECT_TRUE(machine.received("ROSTERLS").empty());

    // Corrected, the form goes through: 12 typed over the month runs on into the day field.
    run = run_menu(to_period + "13<F7>12<F7>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto received = machine.received("ROSTERLS");
    EXPECT_EQ(received["function_code"], "4");
    EXPECT_EQ(received["period_from"], "12-01-89");
    EXPECT_EQ(received["period_to"], "12-31-89");
}

}  // namespace
