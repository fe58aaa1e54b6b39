// SETUP through the real programs: installation and the configuration screen in both modes,
// the password change, the company information (new, modified, loaded) and DELETE YTD.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/password_digest.h"
#include "platform/process.h"
#include "tests/scenarios/harness.h"

namespace {

// A master of one whole record each (the counters of these tests count none or one employee).
const std::string kYtdRecord = "year to date" + std::string(458 - 12, ' ');
// The padding is given as record width less text length, so "employees" (9 characters) and 272
// blanks make exactly 281 bytes. When the text changes, the number subtracted must change with it,
// or the master no longer holds a whole record and SETUP leaves the working copy alone.
const std::string kEmpRecord = "employees" + std::string(281 - 9, ' ');

using scenario::Machine;
using scenario::RunResult;
using scenario::ScreenDump;

constexpr const char* kVersion = "SINGLE-COMPANY VERSION 1.01F";
const std::vector<std::string> kPrograms = {"1989TALY", "AMENDRUN", "ROSTERLS", "SETUP",
                                            "CONVERT",  "BATCHRUN", "QTRBOOKS"};

// The bytes of a text file of CR LF lines.
std::string crlf_lines(const std::vector<std::string>& lines) {
    // The last line gets its CR LF as well. An empty last element therefore stands for a line that
    // is there but blank, which is how a DRIVE.FL without a password ends.
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

// SETUP centres at column 40 − length ÷ 2, a half going up.
int setup_column(std::size_t length) {
    // The 42 characters of the disk #2 prompt give 40 − 21 + 0.5 = 19.5, taken down to column 19.
    // The 25 characters of "PLEASE ENTER COMPANY NAME" give 40 − 12.5 + 0.5 = 28. Tests that check
    // a colour at the start of a centred line use these columns.
    return static_cast<int>(std::floor(40.0 - static_cast<double>(length) / 2.0 + 0.5));
}

// `text` centred on a row of blanks by SETUP's rule, without trailing blanks.
std::string centred(std::string_view text) {
    // Trailing blanks count for the centring and are dropped afterwards. "INVALID BAUD RATE -
    // CHECK PRINTER " is 34 characters with its last blank and starts in column 23; without that
    // blank it would start in column 24, so the blank in the expected message matters. The text
    // may be at most 79 characters, since 80 would give column 0.
    std::string row = std::string(static_cast<std::size_t>(setup_column(text.size()) - 1), ' ') +
                      std::string(text);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// A label row with field values written over it at their columns, without trailing blanks.
std::string with_fields(std::string row, const std::vector<std::pair<int, std::string>>& fields) {
    // Columns count from 1 as on the screen, so column 21 is index 20. Values replace what stands
    // there and shift nothing to their right.
    for (const auto& [column, value] : fields) {
        auto at = static_cast<std::size_t>(column - 1);
        // The row is widened first because replace throws when its start lies beyond the end of
        // the string, and the label rows are often shorter than the column of their field.
        if (row.size() < at + value.size()) row.resize(at + value.size(), ' ');
        row.replace(at, value.size(), value);
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// The width is that of the inside, without the two edges: box(218, 196, 191, 30) is 32 characters,
// which fits a title of 30 characters between two \xb3 bars.
std::string box(unsigned char left, unsigned char fill, unsigned char right, int width) {
    return std::string(1, static_cast<char>(left)) +
           std::string(static_cast<std::size_t>(width), static_cast<char>(fill)) +
           static_cast<char>(right);
}

// --- the configuration screen --------------------------------------------------------------

// The configuration form with the installation defaults, rows 1 to 24 as the screen shows
// them (trailing blanks dropped).
std::vector<std::string> installation_screen(std::string_view title) {
    // Index r holds screen row r + 1. Rows not set below stay empty and are compared too, so stray
    // text on a blank row, row 25 included, fails the test. The title must come with its own
    // blanks and be 30 characters long to fit the box.
    std::vector<std::string> rows(25);
    rows[0] = std::string(23, ' ') + box(218, 196, 191, 30);
    rows[1] = std::string(23, ' ') + "\xb3" + std::string(title) + "\xb3";
    rows[2] = std::string(23, ' ') + box(192, 196, 217, 30);
    rows[5] = "     PROGRAM DRIVE:  :                       DATA DRIVE:  :";
    rows[8] = with_fields(
        "  REGISTER PRINTER:          (1-LPT1:  2-LPT2:  3-LPT3:  4-COM1:  5-COM2:)", {{21, "1"}});
    rows[9] = "         BAUD RATE: 9600";
    rows[10] = "            PARITY: N         These options are do not apply if you have";
    rows[11] = "       WORD LENGTH: 8         a parallel printer (lpt1:  lpt2: or lpt3:)";
    rows[12] = "         STOP BITS: 1";
    rows[14] = with_fields(
        "     CHECK PRINTER:          (1-LPT1:  2-LPT2:  3-LPT3:  4-COM1:  5-COM2:)", {{21, "1"}});
    rows[15] = "         BAUD RATE: 9600";
    rows[16] = "            PARITY: N        These options are do not apply if you have";
    rows[17] = "       WORD LENGTH: 8        a parallel printer (lpt1:  lpt2: or lpt3:)";
    rows[18] = "         STOP BITS: 1";
    // With its answer the line has 37 characters and starts in column 40 − 18.5 + 0.5 = 22, which
    // puts the Y in column 58. The modification test reads the answer from that column.
    rows[21] = centred("DO YOU HAVE A COLOR DISPLAY (Y/N)?  Y");
    rows[23] = centred("F7: SAVE SETUP   F4: ABANDON SETUP");
    return rows;
}

// The comparison goes on after a row that differs, so one run reports all the wrong rows, each
// with the whole screen as it was.
void expect_rows(const ScreenDump& screen, const std::vector<std::string>& rows) {
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
        EXPECT_EQ(screen.trimmed(r), rows[static_cast<std::size_t>(r - 1)]) << "row " << r << "\n"
                                                                            << screen.text_block();
}

// An installation run from A:\ with the programs there, as from the installation diskette.
class InstallFromA : public ::testing::Test {
  protected:
    // The machine has drives A and C. The programs lie on A, so installing to C crosses drives and
    // makes SETUP copy the files and ask for disk #2.
    InstallFromA() : machine("AC") { machine.install_programs("A:\\"); }
    RunResult install(std::string_view keys) { return machine.run("A:\\SETUP", keys, "A:\\"); }
    Machine machine;
};

TEST_F(InstallFromA, ToProgramAndDataDriveC) {
    // The first dump is taken before any key, so it shows the untouched form. CC fills the two
    // one-letter drive fields, F7 saves, the second dump catches the disk #2 prompt, and x answers
    // it so that the second copy can run.
    RunResult run = install("<dump>CC<F7><dump>x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);

    // The form as it opens: monochrome (empty block), field 1 highlighted.
    const ScreenDump& form = dumps[0];
    expect_rows(form, installation_screen(" PAYROLL SETUP / INSTALLATION "));
    EXPECT_EQ(form.fg_at(6, 5), 7);
    EXPECT_EQ(form.bg_at(6, 21), 7);
    EXPECT_EQ(form.fg_at(6, 21), 0);
    EXPECT_EQ(form.cursor_row, 6);
    EXPECT_EQ(form.cursor_column, 21);

    // Between the two copies: the disk #2 prompt, blinking, after two beeps.
    const ScreenDump& prompt = dumps[1];
    EXPECT_EQ(prompt.trimmed(23), centred("PLEASE INSERT DISK #2 NOW, AND PRESS A KEY"));
    // The blink is 16 added to the foreground colour, here the normal 7. Column 19 is where the
    // centring rule puts the first letter of the 42-character prompt.
    EXPECT_EQ(prompt.fg_at(23, 19), 7 + 16);
    EXPECT_EQ(prompt.beeps, 2);

    // Every program file of A:\ is in C:\PAY89, byte for byte.
    for (const auto& name : kPrograms) {
        ASSERT_TRUE(machine.exists("C:\\PAY89\\" + name)) << name;
        EXPECT_EQ(machine.read("C:\\PAY89\\" + name), machine.read("A:\\" + name)) << name;
    }
    // The lines are, in order: program path, data path, display type, register printer, check
    // printer, version and password. The password is blank on a first installation, yet its line
    // is written.
    EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"),
              crlf_lines({"C:\\PAY89\\", "C:\\PAY89\\", "COL", "LPT1:", "LPT1:", kVersion, ""}));
    EXPECT_FALSE(machine.exists("A:\\DRIVE.FL"));
    EXPECT_EQ(run.last().trimmed(23), "");  // the screen is cleared at the end
}

// SETUP from A: over an installation in C:\PAY89: the new DRIVE.FL keeps the password line of
// the one there (saving the configuration keeps it too), not one the diskette brings along.
TEST_F(InstallFromA, OverAnExistingInstallationKeepsItsPassword) {
    // The digest is made once and kept, so that the file put in place and the file expected
    // afterwards hold the same bytes.
    const std::string digest = common::password_digest("SECRET");
    machine.make_dir("C:\\PAY89");
    // The old file differs from the form's defaults in its display and both printers. The expected
    // result has COL and LPT1: from the form and the digest from here, which shows that the
    // password line alone is carried over.
    machine.write_drive_file(
        "C:\\PAY89", {"C:\\PAY89\\", "C:\\PAY89\\", "MON", "LPT2:", "LPT2:", kVersion, digest});
    machine.write_drive_file("A:\\", {"A:\\", "A:\\PAY89\\", "COL", "LPT1:", "LPT1:", kVersion,
                                      common::password_digest("OTHER")});
    RunResult run = install("CC<F7>x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(
        machine.read("C:\\PAY89\\DRIVE.FL"),
        crlf_lines({"C:\\PAY89\\", "C:\\PAY89\\", "COL", "LPT1:", "LPT1:", kVersion, digest}));

    // The programs ask for it.
    RunResult next = machine.run("C:\\PAY89\\1989TALY", "<dump>", "C:\\PAY89");
    // This must be an ASSERT, because the next lines index the first dump and there is none if
    // 1989TALY ended early.
    ASSERT_FALSE(next.script_dumps().empty()) << next.error_output;
    EXPECT_EQ(next.script_dumps()[0].trimmed(1), "Please enter password:")
        << next.script_dumps()[0].text_block();
}

// A DRIVE.FL there that cannot be read is not written over blind: nothing is copied or saved.
TEST_F(InstallFromA, OverADriveFileThatCannotBeReadSavesNothing) {
    machine.make_dir("C:\\PAY89");
    machine.make_dir("C:\\PAY89\\DRIVE.FL");  // a folder where the file should be
    // The <dump> stands where the disk #2 prompt would otherwise be. F4 then leaves the form,
    // which stays open after the message with the cursor back in the first field.
    RunResult run = install("CC<F7><dump><F4>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].contains("UNABLE TO READ C:\\PAY89\\DRIVE.FL")) << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_row, 6);
    EXPECT_EQ(dumps[0].cursor_column, 21);
    // SETUP's own program file is missing in the target, so DRIVE.FL was tried before the first
    // copy and not after it.
    EXPECT_FALSE(machine.exists("C:\\PAY89\\SETUP"));
}

// Each copy of the program files is shown on the screen before it runs, no key awaited.
TEST_F(InstallFromA, TheMessageIsShownBeforeEachCopy) {
    // With this variable set, the screen log also gets a dump labelled "refresh 1", "refresh 2"
    // and so on for the screens shown without waiting for a key. Without it a run logs no such
    // dumps.
    machine.env["KORVALDEN_LOG_REFRESHES"] = "1";
    RunResult run = install("CC<F7><dump>x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    std::vector<std::string> labels;
    for (const ScreenDump& d : run.dumps) {
        // Dumps with other labels, such as a hand-over, are passed over, since the list of labels
        // is compared as a whole and in order.
        if (!d.label.starts_with("refresh ") && d.label != "dump") continue;
        labels.push_back(d.label);
        // The scripted dump is the disk #2 prompt, which has its own text on row 23, so the
        // copying message is expected of the refreshes alone.
        if (d.label != "dump") {
            EXPECT_EQ(d.trimmed(23), centred("INSTALLING PROGRAM FILES...")) << d.text_block();
        }
    }
    // The first copy, the disk #2 prompt, the second copy.
    EXPECT_EQ(labels, (std::vector<std::string>{"refresh 1", "dump", "refresh 2"}));
}

TEST_F(InstallFromA, ThenTheFirstStartEntersTheCompanyAndReachesTheMasterMenu) {
    // The installation has to succeed first: the rest of the test starts 1989TALY from C:\PAY89
    // and depends on the programs and the DRIVE.FL that this run leaves there.
    ASSERT_EQ(install("CC<F7>x").exit_status, 0);

    // 1989TALY from the program directory: title box, then SETUP for the company.
    RunResult run =
        machine.run("C:\\PAY89\\1989TALY",
                    "x<dump><F7><dump>ACME TOOL CO<Enter>12 MAIN ST<Enter>FRESNO, CA 93721<Enter>"
                    "<Down><Down><Down>W<F7><dump>",
                    "C:\\PAY89");
    auto dumps = run.script_dumps();
    // The three dumps are the empty entry form, the form after a refused F7, and the screen after
    // the accepted one. x before the first of them passes the title box.
    ASSERT_EQ(dumps.size(), 3u) << run.error_output;

    const ScreenDump& entry = dumps[0];
    EXPECT_EQ(entry.program, "SETUP");
    EXPECT_EQ(entry.trimmed(1), std::string(25, ' ') + box(218, 196, 191, 27));
    EXPECT_EQ(entry.trimmed(2), std::string(25, ' ') + "\xb3    ENTER COMPANY INFO     \xb3");
    EXPECT_EQ(entry.trimmed(14), "              SUI Rate: 03.4%");
    EXPECT_EQ(entry.trimmed(15), "         Training Rate: 00.1%");
    EXPECT_EQ(entry.trimmed(17), "            Description for deduction #1: DEDUCTION #1");
    EXPECT_EQ(entry.trimmed(20), "            Description for deduction #4: DEDUCTION #4");
    EXPECT_EQ(entry.trimmed(21), "  Print (C)hecks & stubs or (S)tubs only: C");
    EXPECT_EQ(entry.trimmed(22), "   Printer - condensed mode (17 cpi): 015");
    EXPECT_EQ(entry.trimmed(23), "      Printer - normal mode (10 cpi): 018");
    EXPECT_EQ(entry.trimmed(25), centred("F7: Process Data  F4: Abandon Entry"));
    // Colour display now: title yellow, labels light cyan.
    EXPECT_EQ(entry.fg_at(2, 31), 14);
    EXPECT_EQ(entry.fg_at(6, 6), 11);
    EXPECT_EQ(entry.fg_at(25, 23), 14);

    // F7 on the empty form is refused and moves the cursor to the company name, the second field.
    // That is why the script types ACME TOOL CO next without a <Down>, and why the owners field
    // stays blank in the saved record.
    const ScreenDump& refused = dumps[1];
    EXPECT_EQ(refused.trimmed(24), centred("PLEASE ENTER COMPANY NAME"));
    EXPECT_EQ(refused.fg_at(24, 28), 11 + 16);
    EXPECT_EQ(refused.cursor_row, 7);
    EXPECT_EQ(refused.cursor_column, 25);

    // Saved with the defaults and only the required fields.
    auto text = [](std::string value, std::size_t width) {
        // The value is taken by copy and resized, so a shorter text is filled with blanks to its
        // field width and a longer one would be cut.
        value.resize(width, ' ');
        return value;
    };
    // The blanks stand for fields left empty: 35 for the owners, 10 for the phone (3 + 3 + 4) and
    // 30 for the two ID numbers. The rates are stored as whole and tenth digits, 03 and 4 for
    // 3.4%. Each printer mode has ten codes of three characters, so one code is followed by 27
    // blanks.
    std::string expected =
        std::string(35, ' ') + text("ACME TOOL CO", 35) + text("12 MAIN ST", 35) +
        text("FRESNO, CA 93721", 35) + std::string(10, ' ') + "W" + std::string(30, ' ') + "03" +
        "4" + "00" + "1" + "DEDUCTION #1   " + "DEDUCTION #2   " + "DEDUCTION #3   " +
        "DEDUCTION #4   " + "C" + "015" + std::string(27, ' ') + "018" + std::string(27, ' ');
    // The parts add up to 140 + 10 + 1 + 30 + 6 + 60 + 1 + 30 + 30 = 308. Checking this first
    // tells a miscounted expectation apart from a wrong file.
    ASSERT_EQ(expected.size(), 308u);
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.SET"), expected);
    // No year-to-date or employee file yet: nothing to copy, and no error.
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.BAK"));
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.WRK"));

    // Back in 1989TALY with the company loaded: the master menu.
    ASSERT_NE(run.find("SETUP", "hand-over 1989TALY"), nullptr);
    const ScreenDump& menu = dumps[2];
    EXPECT_EQ(menu.program, "1989TALY");
    // The text is read from row 2, column 27, over 28 characters: the two bars and the 26
    // characters between them. The check therefore covers the place of the box as well as its
    // title.
    EXPECT_EQ(menu.text(2, 27, 28), "\xb3       MASTER MENU        \xb3") << menu.text_block();
}

TEST(Installation, WithProgramDriveAKeepsTheProgramsInTheRoot) {
    Machine machine("A");
    machine.install_programs("A:\\");
    // No key follows F7, because nothing is copied and the disk #2 prompt does not come up.
    RunResult run = machine.run("A:\\SETUP", "AA<F7>", "A:\\");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    // Drive A for the programs gives the root as program path, while the data still go to
    // A:\PAY89\. With drive C both paths are C:\PAY89\.
    EXPECT_EQ(machine.read("A:\\DRIVE.FL"),
              crlf_lines({"A:\\", "A:\\PAY89\\", "COL", "LPT1:", "LPT1:", kVersion, ""}));
    EXPECT_TRUE(machine.exists("A:\\PAY89"));
    EXPECT_FALSE(machine.exists("A:\\PAY89\\SETUP"));  // run from the program drive: no copy
}

TEST(Installation, AbandonedWritesNothing) {
    Machine machine("C");
    machine.install_programs("C:\\DISK");
    // Both drives are filled in before F4, so the form is ready to be saved and it is the
    // abandoning that leaves no directory, no file and a blank screen.
    RunResult run = machine.run("C:\\DISK\\SETUP", "CC<F4>", "C:\\DISK");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_FALSE(machine.exists("C:\\PAY89"));
    EXPECT_FALSE(machine.exists("C:\\DISK\\DRIVE.FL"));
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(run.last().trimmed(r), "");
}

// Installations run from C:\DISK onto drive C itself: no program files are copied.
struct FormCase {
    // This becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    const char* keys;     // typed from field 1, ending with F7
    const char* message;  // "" when the configuration is saved
    // Where the refused form leaves the cursor, which is the field at fault. It is not looked at
    // when the message is empty, so such cases give 0, 0.
    int cursor_row, cursor_column;
    const char* register_line;  // DRIVE.FL line 4 when saved
};

class ConfigurationForm : public ::testing::TestWithParam<FormCase> {
  protected:
    // The programs lie on the drive they are installed to, so there is no copy and no disk #2
    // prompt, and a valid form ends SETUP right after F7.
    ConfigurationForm() : machine("C") { machine.install_programs("C:\\DISK"); }
    Machine machine;
};

TEST_P(ConfigurationForm, ValidatesInOrderAndWritesTheRegisterPrinter) {
    const FormCase& c = GetParam();
    // The added keys tell the two outcomes apart. A refused form is still open, so it gives one
    // dump and F4 closes it. After a save SETUP has ended, the added keys are not read and there
    // is no dump.
    RunResult run = machine.run("C:\\DISK\\SETUP", std::string(c.keys) + "<dump><F4>", "C:\\DISK");
    auto dumps = run.script_dumps();
    if (std::string(c.message).empty()) {
        ASSERT_EQ(run.exit_status, 0) << run.error_output;
        ASSERT_TRUE(dumps.empty()) << dumps[0].text_block();
        EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"),
                  crlf_lines({"C:\\PAY89\\", "C:\\PAY89\\", "COL", c.register_line,
                              "LPT1:", kVersion, ""}));
        EXPECT_FALSE(machine.exists("C:\\PAY89\\SETUP"));
        return;
    }
    // A case that is expected to fail but is saved has no dump, so the count must be asserted
    // before the first one is read.
    ASSERT_EQ(dumps.size(), 1u) << run.error_output;
    EXPECT_EQ(dumps[0].trimmed(23), centred(c.message)) << dumps[0].text_block();
    EXPECT_EQ(dumps[0].cursor_row, c.cursor_row);
    EXPECT_EQ(dumps[0].cursor_column, c.cursor_column);
    EXPECT_FALSE(machine.exists("C:\\PAY89\\DRIVE.FL"));
}

// A full field passes the cursor on, so after CC it is in field 3, the register port. Up and Down
// go round the 13 fields: six times <Up> from field 3 passes 2, 1, 13, 12 and 11 and stops at 10,
// the check printer's parity on row 17. In checkPortBeforeBaud the register baud rate is spoilt as
// well, yet the check port is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Setup, ConfigurationForm,
    ::testing::Values(
        FormCase{"blankProgramDrive", "<F7>", "INVALID PROGRAM DRIVE - MUST BE A-Z", 6, 21, ""},
        FormCase{"digitDataDrive", "C1<F7>", "INVALID DATA DRIVE - MUST BE A-Z", 6, 58, ""},
        // The two ports are tested before any serial setting.
        FormCase{"registerPort", "CC6<Del>X<F7>", "INVALID REGISTER PRINTER", 9, 21, ""},
        FormCase{"checkPortBeforeBaud", "CC<Down><Del>X<Down><Down><Down><Down>0<F7>",
                 "INVALID CHECK PRINTER", 15, 21, ""},
        FormCase{"parity", "CC<Down><Down>X<F7>", "INVALID PARITY - REGISTER PRINTER", 11, 21, ""},
        FormCase{"wordLength", "CC<Down><Down><Down>9<F7>",
                 "INVALID WORD LENGTH - REGISTER PRINTER", 12, 21, ""},
        FormCase{"stopBits", "CC<Down><Down><Down><Down>3<F7>",
                 "INVALID NUMBER OF STOP BITS - REGISTER", 13, 21, ""},
        FormCase{"checkBaud", "CC<Down><Down><Down><Down><Down><Down>1234<F7>",
                 "INVALID BAUD RATE - CHECK PRINTER ", 16, 21, ""},
        FormCase{"checkParity", "CC<Up><Up><Up><Up><Up><Up>Q<F7>", "INVALID PARITY - CHECK PRINTER",
                 17, 21, ""},
        FormCase{"checkWordLength", "CC<Up><Up><Up><Up><Up>6<F7>",
                 "INVALID WORD LENGTH - CHECK PRINTER", 18, 21, ""},
        FormCase{"checkStopBits", "CC<Up><Up><Up><Up>0<F7>",
                 "INVALID NUMBER OF STOP BITS - CHECK PRINTER", 19, 21, ""},
        FormCase{"unknownProgramDrive", "QC<F7>", "INVALID PROGRAM DRIVE", 6, 21, ""},
        FormCase{"unknownDataDrive", "CQ<F7>", "INVALID DATA DRIVE", 6, 58, ""},
        // Baud rates: 300 typed over 9600 replaces it, and the cursor moved on makes it " 300"
        // (so does typing on into the next field); edited in place after Del and ended at once
        // with F7 it stays left-aligned.
        FormCase{"baudTypedOver", "CC4300<Down><F7>", "", 0, 0, "\"COM1: 300,N,8,1,\""},
        FormCase{"baudRightAligned", "CC4300 <F7>", "", 0, 0, "\"COM1: 300,N,8,1,\""},
        FormCase{"baudLeftAligned", "CC4<Del>300<F7>", "INVALID BAUD RATE - REGISTER PRINTER ", 10,
                 21, ""},
        FormCase{"port4Defaults", "CC4<F7>", "", 0, 0, "\"COM1:9600,N,8,1,\""},
        FormCase{"port5Serial", "CC5300<Down>E72<F7>", "", 0, 0, "\"COM2: 300,E,7,2,\""},
        FormCase{"lowerCaseDrives", "cc3<F7>", "", 0, 0, "LPT3:"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- modification mode ---------------------------------------------------------------------

class ModifyConfiguration : public ::testing::Test {
  protected:
    // The recorder goes in after the programs because it takes the place of the 1989TALY they
    // bring. It keeps the block that SETUP hands back, which the tests then compare.
    ModifyConfiguration() {
        machine.install_programs("C:\\PAY89");
        machine.install_recorder("C:\\PAY89", "1989TALY");
        // Code 2 asks SETUP for the configuration form in modification mode instead of the
        // installation form.
        block.function_code = 2;
        block.program_path = "C:\\PAY89\\";
        block.data_path = "D:\\DATA\\";
        block.display_type = "MON";
        block.company_prefix = "000001";
        machine.give_block(block);
    }
    void write_drive_file(const std::string& line1) {
        original = crlf_lines({line1, "D:\\DATA\\", "MON", "\"COM2: 300,E,7,2,\"",
                               "LPT3:", kVersion, common::password_digest("SECRET")});
        machine.write("C:\\PAY89\\DRIVE.FL", original);
    }
    Machine machine{"CD"};
    common::CommonBlock block;
    std::string original;
};

TEST_F(ModifyConfiguration, ShowsTheFileAndSavesWithoutPasswordOrPathChanges) {
    // The password line stays: saving a printer change must not remove the password.
    write_drive_file("C:\\PAY89\\");
    // Drive letters changed (no effect on the paths), colour display switched on.
    RunResult run = machine.run("C:\\PAY89\\SETUP", "<dump>XY<Up><Up><Up>Y<F7>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const ScreenDump form = run.script_dumps().at(0);
    EXPECT_EQ(form.trimmed(2), std::string(23, ' ') + "\xb3 MODIFY SYSTEM CONFIGURATION  \xb3");
    EXPECT_EQ(form.trimmed(6), "     PROGRAM DRIVE: C:                       DATA DRIVE: D:");
    EXPECT_EQ(form.text(9, 21, 1), "5");
    EXPECT_EQ(form.text(10, 21, 4), " 300");
    EXPECT_EQ(form.text(11, 21, 1), "E");
    EXPECT_EQ(form.text(12, 21, 1), "7");
    EXPECT_EQ(form.text(13, 21, 1), "2");
    // The check printer is LPT3:, which carries no serial settings, so its fields show the
    // defaults 9600, N, 8 and 1.
    EXPECT_EQ(form.text(15, 21, 1), "3");
    EXPECT_EQ(form.text(16, 21, 4), "9600");
    EXPECT_EQ(form.text(17, 21, 1), "N");
    EXPECT_EQ(form.text(18, 21, 1), "8");
    EXPECT_EQ(form.text(19, 21, 1), "1");
    EXPECT_EQ(form.text(22, 58, 1), "N");

    std::string expected = original;  // the same lines, the password line as it was
    // The line ends are part of the search, so that MON inside the password digest cannot be hit
    // by chance. Seven characters, 2 + 3 + 2, are replaced by seven.
    expected.replace(expected.find("\r\nMON\r\n"), 7, "\r\nCOL\r\n");
    EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"), expected);
    common::CommonBlock back = machine.received_block("1989TALY");
    EXPECT_EQ(back.function_code, 2);
    // A save hands back an empty display type, while leaving with F4 hands back the MON that came
    // in. The company prefix and data path pass through unchanged.
    EXPECT_EQ(back.display_type, "");
    EXPECT_EQ(back.company_prefix, "000001");
    EXPECT_EQ(back.data_path, "D:\\DATA\\");
}

TEST_F(ModifyConfiguration, AbandonedHandsBackWithTheFileAndBlockUnchanged) {
    write_drive_file("C:\\PAY89\\");
    RunResult run = machine.run("C:\\PAY89\\SETUP", "5Y<F4>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"), original);
    // The whole block is compared, so the function code must come back as 2 and the typed 5 and Y
    // must not show up anywhere in it.
    EXPECT_EQ(machine.received_block("1989TALY"), block);
}

TEST_F(ModifyConfiguration, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    write_drive_file("C:\\NOWHERE\\");  // line 1 names a directory that does not exist
    RunResult run = machine.run("C:\\PAY89\\SETUP", "<F7><dump><F4>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const ScreenDump screen = run.script_dumps().at(0);
    EXPECT_EQ(screen.trimmed(23), centred("UNABLE TO WRITE DRIVE.FL (ERROR 76) - SETUP NOT SAVED"))
        << screen.text_block();
    // The file was read from C:\PAY89 but the save went to the path in its first line. The failed
    // write must leave the old file whole and must not create the missing directory.
    EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"), original);
    EXPECT_FALSE(machine.exists("C:\\NOWHERE"));
    EXPECT_EQ(machine.received_block("1989TALY").display_type, "MON");  // F4: nothing taken up
}

TEST_F(ModifyConfiguration, WithoutADriveFileToKeepThePathsFromNothingIsWritten) {
    // No DRIVE.FL: the form opens with empty drives and port 0 on both printers.
    RunResult run =
        machine.run("C:\\PAY89\\SETUP", "<dump>CC1<Down><Down><Down><Down>1<F7><dump><F4>");
    // Port 0 would be refused, so the script types 1 into both port fields. The form then passes
    // its checks, and the message that follows comes from the missing file and not from a field.
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].trimmed(6), "     PROGRAM DRIVE:  :                       DATA DRIVE:  :");
    EXPECT_EQ(dumps[0].text(9, 21, 1), "0");
    EXPECT_EQ(dumps[1].trimmed(23), centred("UNABLE TO READ DRIVE.FL - SETUP NOT SAVED"))
        << dumps[1].text_block();
    EXPECT_FALSE(machine.exists("C:\\PAY89\\DRIVE.FL"));
    // The drive letters typed into the form are valid, but they must not be turned into paths for
    // a new file, neither in C:\PAY89 nor in the root.
    EXPECT_FALSE(machine.exists("C:\\DRIVE.FL"));
    EXPECT_EQ(machine.received_block("1989TALY").function_code, 2);
}

// --- password --------------------------------------------------------------------------------

class PasswordChange : public ::testing::Test {
  protected:
    // Each test starts with no password set; those that need one call write_line7 again before
    // running SETUP.
    PasswordChange() {
        machine.install_programs("C:\\PAY89");
        write_line7("");
    }
    void write_line7(const std::string& line7) {
        lines = {"C:\\PAY89\\", "C:\\PAY89\\", "COL", "\"COM1:9600,N,8,1,\"",
                 "  LPT2:",     kVersion,      line7};
        machine.write("C:\\PAY89\\DRIVE.FL", crlf_lines(lines));
    }
    // The words are SETUP's command line. The default asks for the password change directly, and
    // one test passes "new" and "password" in small letters to show that this form is taken as
    // well.
    RunResult change(std::string_view keys, std::vector<std::string> words = {"PASSWORD"}) {
        return machine.run("C:\\PAY89\\SETUP", keys, "C:\\PAY89", words);
    }
    std::vector<std::string> file_lines() const {
        // Splits at CR LF. For "A", CR LF, "B", CR LF the start moves from 0 to 3 to 6, which is
        // the size, so the check after the loop holds. Text after the last CR LF would leave the
        // start short of the size. An empty last line is returned as an empty string.
        std::string bytes = machine.read("C:\\PAY89\\DRIVE.FL");
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            out.push_back(bytes.substr(start, end - start));
        EXPECT_EQ(start, bytes.size()) << "a line without CR LF";
        return out;
    }
    Machine machine{"CD"};
    std::vector<std::string> lines;
};

TEST_F(PasswordChange, SetsADigestKeepingLinesOneToSixAndTheNextStartAsksForIt) {
    RunResult run = change("<dump>SECRET<Enter>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.script_dumps().at(0).trimmed(1), "PLEASE ENTER NEW PASSWORD:");
    // The password must not appear on any screen of the run, including those drawn after it was
    // typed.
    for (const auto& d : run.dumps) EXPECT_FALSE(d.contains("SECRET")) << d.text_block();

    std::vector<std::string> now = file_lines();
    ASSERT_EQ(now.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + 6),
              std::vector<std::string>(lines.begin(), lines.begin() + 6));
    // rfind with position 0 can match only at the start, so this tests the prefix of the digest
    // and thereby that the plain word was not stored. The shorter word below must not match, so
    // the whole password counts and not just its beginning.
    EXPECT_EQ(now[6].rfind("$y$", 0), 0u) << now[6];
    EXPECT_TRUE(common::password_matches("SECRET", now[6]));
    EXPECT_FALSE(common::password_matches("SECRE", now[6]));

    // Now SETUP is the one replaced by the recorder, so the test can see what 1989TALY hands on
    // once the password is accepted and the title box passed: function code 1.
    machine.install_recorder("C:\\PAY89", "SETUP");
    RunResult next = machine.run("C:\\PAY89\\1989TALY", "<dump>SECRET<Enter>x");
    EXPECT_EQ(next.script_dumps().at(0).trimmed(1), "Please enter password:");
    EXPECT_EQ(machine.received("SETUP")["function_code"], "1");
}

TEST_F(PasswordChange, AsksForTheExistingPasswordAndAllowsARetry) {
    write_line7(common::password_digest("OLD"));
    // The first dump comes after the wrong word and the second after the right one. Each try takes
    // three rows: prompt on row 1, message on row 3, next prompt on row 4.
    RunResult run = change("WRONG<Enter><dump>OLD<Enter><dump>NEW<Enter>", {"new", "password"});
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].trimmed(1), "Please enter existing password:");
    EXPECT_EQ(dumps[0].trimmed(2), "");
    EXPECT_EQ(dumps[0].trimmed(3), "Incorrect password, please retry.");
    EXPECT_EQ(dumps[0].trimmed(4), "Please enter existing password:");
    EXPECT_EQ(dumps[1].trimmed(1), "PLEASE ENTER NEW PASSWORD:");
    EXPECT_TRUE(common::password_matches("NEW", file_lines().at(6)));
}

TEST_F(PasswordChange, APasswordOfAnEarlierReleaseIsAcceptedAndAnEmptyNewOneRemovesIt) {
    write_line7("PLAIN");
    RunResult run = change("PLAIN<Enter><Enter>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"),
              crlf_lines({lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], ""}));
}

TEST_F(PasswordChange, ThreeWrongPasswordsEndSilentlyWithTheFileUnchanged) {
    write_line7(common::password_digest("OLD"));
    std::string before = machine.read("C:\\PAY89\\DRIVE.FL");
    // The keys go on with NEW after the third wrong word. If SETUP went on asking, they would be
    // taken as an answer, and the screens or the file would show it.
    RunResult run = change("A<Enter>B<Enter>C<Enter>NEW<Enter>");
    EXPECT_EQ(run.exit_status, 1);
    const ScreenDump& last = run.last();
    // With three rows to a try, the second message is on row 6 and the third prompt on row 7. The
    // third wrong word adds no message, so row 8 stays blank and the exit status tells of the
    // failure.
    EXPECT_EQ(last.trimmed(6), "Incorrect password, please retry.");
    EXPECT_EQ(last.trimmed(7), "Please enter existing password:");
    EXPECT_EQ(last.trimmed(8), "");
    for (const auto& d : run.dumps) EXPECT_FALSE(d.contains("NEW PASSWORD")) << d.text_block();
    EXPECT_EQ(machine.read("C:\\PAY89\\DRIVE.FL"), before);
}

TEST_F(PasswordChange, AnUnreadableDriveFileIsReportedAndNoFileIsWritten) {
    machine.make_dir("C:\\ELSEWHERE");
    // SETUP is started from a directory without a DRIVE.FL, although there is one beside the
    // program. The password change works on the file of the starting directory and must not fall
    // back on the other or create one.
    RunResult run = machine.run("C:\\PAY89\\SETUP", "SECRET<Enter>", "C:\\ELSEWHERE", {"PASSWORD"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.last().trimmed(1),
              "DRIVE.FL could not be read (error 53): the password was not changed.");
    EXPECT_FALSE(machine.exists("C:\\ELSEWHERE\\DRIVE.FL"));
}

// --- company information -----------------------------------------------------------------

// SETUP handed a block by the main program, with 1989TALY replaced by the recorder.
class CompanyInfo : public ::testing::Test {
  protected:
    // The company prefix and name are left empty, the state in which 1989TALY has loaded no
    // company yet. Tests of the modification set the prefix, and that of start-up code 1 sets the
    // name too.
    CompanyInfo() {
        machine.install_standard();
        machine.install_recorder("C:\\PAY89", "1989TALY");
        block.program_path = "C:\\PAY89\\";
        block.data_path = "C:\\PAY89\\";
        block.display_type = "COL";
        block.started = 1;
    }
    RunResult run_setup(double code, std::string_view keys) {
        // The code is set in the fixture's own block, so after the run a test can copy that block
        // and change just the fields it expects to differ.
        block.function_code = code;
        machine.give_block(block);
        return machine.run("C:\\PAY89\\SETUP", keys);
    }
    // A company record of the 39 fields, each padded to its width.
    static std::string record(const std::vector<std::string>& values) {
        // The widths add up to 308, the size of the company file. The last twenty fields are the
        // printer codes, ten for condensed mode and then ten for normal mode. Values left out at
        // the end of the list become blanks, and a value too long for its field is cut, so the
        // record keeps its length.
        const int widths[] = {35, 35, 35, 35, 3, 3, 4, 1, 15, 15, 2, 1, 2, 1, 15, 15, 15, 15, 1, 3,
                              3,  3,  3,  3,  3, 3, 3, 3, 3,  3,  3, 3, 3, 3, 3,  3,  3,  3,  3};
        std::string bytes;
        for (std::size_t i = 0; i < 39; ++i) {
            std::string v = i < values.size() ? values[i] : std::string();
            v.resize(static_cast<std::size_t>(widths[i]), ' ');
            bytes += v;
        }
        return bytes;
    }
    static std::string stored_company() {
        // Differs on purpose from what SETUP fills in for a new company: leading blanks in " 3"
        // and " 15", an empty second deduction, stubs only, and a printer code of 256. A load or
        // save that put defaults in their place would be noticed.
        return record({"SMITH & JONES",
                       "ACME TOOL CO",
                       "12 MAIN ST",
                       "FRESNO, CA 93721",
                       "209",
                       "555",
                       "1234",
                       "B",
                       "94-1234567",
                       "123-4567-8",
                       " 3",
                       "4",
                       "00",
                       "1",
                       "UNION DUES",
                       "",
                       "CREDIT UNION",
                       "401K",
                       "S",
                       "027",
                       " 15",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "256",
                       " 18"});
    }
    Machine machine;
    common::CommonBlock block;
};

TEST_F(CompanyInfo, StartUpLoadFillsTheBlockSilentlyAndRefreshesTheCopies) {
    machine.write("C:\\PAY89\\000001.SET", stored_company());
    machine.write("C:\\PAY89\\000001.YTD", kYtdRecord);
    machine.write("C:\\PAY89\\000001.EMP", kEmpRecord);
    // An older backup is put in place so that the copy has to replace a file. The .WRK file is
    // missing and has to be created.
    machine.write("C:\\PAY89\\000001.BAK", "stale backup");
    RunResult run = run_setup(1, "");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    // The hand-over is the one dump of the run, so SETUP neither waited for a key nor stopped at a
    // form.
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0].label, "hand-over 1989TALY");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(run.dumps[0].trimmed(r), "");  // nothing shown

    common::CommonBlock back = machine.received_block("1989TALY");
    EXPECT_EQ(back.function_code, 0);
    EXPECT_EQ(back.company_prefix, "000001");
    EXPECT_EQ(back.owners, "SMITH & JONES" + std::string(22, ' '));
    EXPECT_EQ(back.company_name, "ACME TOOL CO" + std::string(23, ' '));
    EXPECT_EQ(back.company_phone, "209 555-1234");
    EXPECT_EQ(back.pay_frequency, "B");
    EXPECT_EQ(back.federal_id, "94-1234567     ");
    // Whole and tenth digits together are a percentage: " 3" and "4" are 3.4%, handed over as
    // 0.034, and "00" and "1" are 0.1%, or 0.001.
    EXPECT_DOUBLE_EQ(back.sui_rate, 0.034);
    EXPECT_DOUBLE_EQ(back.training_rate, 0.001);
    // The file holds the names left-aligned, the block right-aligned in 15 places: the 10
    // characters of UNION DUES get 5 blanks in front.
    EXPECT_EQ(back.deduction_names[0], "     UNION DUES");
    EXPECT_EQ(back.deduction_names[1], std::string(15, ' '));
    EXPECT_EQ(back.deduction_names[3], "           401K");
    EXPECT_EQ(back.stub_mode, "S");
    // The printer codes become the bytes they number, 027 and 15 giving 0x1b and 0x0f, and blank
    // codes add nothing. In the normal mode 256 is no byte and is left out, so only the 18
    // remains, as 0x12.
    EXPECT_EQ(back.condensed_print, "\x1b\x0f");
    EXPECT_EQ(back.normal_print, "\x12");
    EXPECT_EQ(back.display_type, "COL");
    EXPECT_EQ(back.started, 1);
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.BAK"), kYtdRecord);
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.WRK"), kEmpRecord);
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.SET"), stored_company());
}

// A master that does not hold a whole record for each employee counted is not copied over its
// working copy: the copy keeps what the master has lost.
TEST_F(CompanyInfo, AMasterShortOfARecordIsNotCopiedOverItsWorkingCopy) {
    machine.write("C:\\PAY89\\000001.SET", stored_company());
    // The counters are six characters wide, and the first two both read 2 here, so each master has
    // to hold two whole records before it may be copied. The 40 blanks fill the file up to its 48
    // bytes.
    machine.write("C:\\PAY89\\000001.KEY", " 2     2" + std::string(40, ' '));
    const std::string two_employees = kEmpRecord + kEmpRecord;
    const std::string two_years = kYtdRecord + kYtdRecord;
    // Two masters that fall short of the 562 bytes for two employees: one whole record of 281
    // bytes, and the same with a piece of a second. Both files are written anew in each round, so
    // the second round does not rest on the first.
    for (const auto& [master, working] :
         {std::pair{kEmpRecord, two_employees}, std::pair{kEmpRecord + "cut", two_employees}}) {
        machine.write("C:\\PAY89\\000001.EMP", master);
        machine.write("C:\\PAY89\\000001.WRK", working);
        // One whole record and 100 bytes of the next, 558 of the 916 bytes needed. The
        // year-to-date master is thus held to the same rule as the employees.
        machine.write("C:\\PAY89\\000001.YTD", two_years.substr(0, 458 + 100));
        machine.write("C:\\PAY89\\000001.BAK", two_years);
        ASSERT_EQ(run_setup(1, "").exit_status, 0);
        EXPECT_EQ(machine.read("C:\\PAY89\\000001.WRK"), two_employees);
        EXPECT_EQ(machine.read("C:\\PAY89\\000001.BAK"), two_years);
    }
}

// The start-up copies of the working files show the screen before each copy.
TEST_F(CompanyInfo, StartUpCopiesShowTheScreenBeforeEachCopy) {
    machine.write("C:\\PAY89\\000001.SET", stored_company());
    machine.write("C:\\PAY89\\000001.YTD", kYtdRecord);
    machine.write("C:\\PAY89\\000001.EMP", kEmpRecord);
    machine.env["KORVALDEN_LOG_REFRESHES"] = "1";
    RunResult run = run_setup(1, "");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    // One refresh for each of the two copies, then the hand-over. The order in the log shows that
    // both screens came before SETUP gave control back.
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0].label, "refresh 1");
    EXPECT_EQ(run.dumps[1].label, "refresh 2");
    EXPECT_EQ(run.dumps[2].label, "hand-over 1989TALY");
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.WRK"), kEmpRecord);
}

TEST_F(CompanyInfo, ModificationShowsTheRecordAndSavesTheChange) {
    machine.write("C:\\PAY89\\000001.SET", stored_company());
    // The code is 1 as in the silent start-up load, but the block now carries a company, and the
    // form opens for modification. The name differs from the file's, so the check at the end shows
    // that the block was filled from the record.
    block.company_prefix = "000001";
    block.company_name = "OLD NAME";
    // Pay frequency 8 is field 8: from field 1 down seven fields.
    RunResult run = run_setup(1,
                              "<dump><Down><Down><Down><Down><Down><Down><Down>Q<F7><dump>"
                              "M<F7>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ScreenDump& form = dumps[0];
    EXPECT_EQ(form.trimmed(2), std::string(25, ' ') + "\xb3    MODIFY COMPANY INFO    \xb3");
    EXPECT_EQ(form.trimmed(6), "     Owners / Partners: SMITH & JONES");
    EXPECT_EQ(form.trimmed(10), "                 Phone: (209) 555-1234");
    EXPECT_EQ(form.trimmed(13),
              with_fields("            Federal ID:                          State ID:",
                          {{25, "94-1234567"}, {60, "123-4567-8"}}));
    EXPECT_EQ(form.trimmed(14), "              SUI Rate:  3.4%");
    EXPECT_EQ(form.trimmed(22), "   Printer - condensed mode (17 cpi): 027  15");
    EXPECT_EQ(form.trimmed(23), "      Printer - normal mode (10 cpi): 256  18");
    EXPECT_EQ(dumps[1].trimmed(24), centred("INVALID PAY FREQUENCY"));
    // After the refusal the cursor is back on the pay frequency, so the script types M straight
    // over the Q with no arrow keys.
    EXPECT_EQ(dumps[1].cursor_row, 11);

    std::string expected = stored_company();
    // Offset 150 is the pay frequency: four fields of 35 make 140, and the phone takes 3 + 3 + 4.
    // All other bytes must stay as stored, the blank in " 15" and the code 256 included.
    expected[150] = 'M';
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.SET"), expected);
    common::CommonBlock back = machine.received_block("1989TALY");
    EXPECT_EQ(back.function_code, 4);
    EXPECT_EQ(back.pay_frequency, "M");
    EXPECT_EQ(back.company_name, "ACME TOOL CO" + std::string(23, ' '));
}

TEST_F(CompanyInfo, ModificationAbandonedChangesNeitherFileNorBlock) {
    machine.write("C:\\PAY89\\000001.SET", stored_company());
    block.company_prefix = "000001";
    block.company_name = "AS LOADED";
    // CHANGED is typed into the first field and then given up. The block must come back with "AS
    // LOADED", not the name in the file, and with function code 0 as its one difference.
    RunResult run = run_setup(4, "CHANGED<F4>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.SET"), stored_company());
    common::CommonBlock expected = block;
    expected.function_code = 0;
    EXPECT_EQ(machine.received_block("1989TALY"), expected);
}

struct CompanyCheck {
    const char* name;
    // The keys must fill every field checked before the one under test, because the first failure
    // is the one reported.
    const char* keys;  // from field 1 of a new company, ending in F7
    const char* message;
    int cursor_row, cursor_column;
};

// The fixture already is a ::testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class NewCompanyValidation : public CompanyInfo,
                             public ::testing::WithParamInterface<CompanyCheck> {};

TEST_P(NewCompanyValidation, StopsAtTheFirstFailure) {
    const CompanyCheck& c = GetParam();
    RunResult run = run_setup(3, std::string(c.keys) + "<dump><F4>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    // at(0) throws when the form was saved and no dump was taken; the framework reports that as a
    // failure of this case, where an index would read past the end.
    const ScreenDump screen = run.script_dumps().at(0);
    EXPECT_EQ(screen.trimmed(24), centred(c.message)) << screen.text_block();
    EXPECT_EQ(screen.cursor_row, c.cursor_row);
    EXPECT_EQ(screen.cursor_column, c.cursor_column);
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.SET"));
    EXPECT_TRUE(machine.received("1989TALY").empty());  // F4 on a new company ends SETUP
}

// Keys that fill fields 2 to 4 and leave the cursor in field 5.
constexpr const char* kNameAddressCity = "<Down>ACME<Enter>1 MAIN<Enter>FRESNO<Enter>";

// The cursor is in field 5 after the city, so three times <Down> reaches the pay frequency, field
// 8. W fills it and moves on to field 9. From there two steps reach the SUI rate (11), four the
// training rate (13) and ten the stub mode (19). The rates start out filled, so two blanks are
// typed over the whole digits to make them fail.
INSTANTIATE_TEST_SUITE_P(
    Setup, NewCompanyValidation,
    ::testing::Values(
        CompanyCheck{"name", "<F7>", "PLEASE ENTER COMPANY NAME", 7, 25},
        CompanyCheck{"address", "<Down>ACME<F7>", "PLEASE ENTER COMPANY ADDRESS", 8, 25},
        CompanyCheck{"city", "<Down>ACME<Enter>1 MAIN<F7>", "PLEASE ENTER CITY, STATE, ZIP", 9, 25},
        CompanyCheck{"payFrequency",
                     "<Down>ACME<Enter>1 MAIN<Enter>FRESNO<Enter><Down><Down>"
                     "<Down>X<F7>",
                     "INVALID PAY FREQUENCY", 11, 25},
        CompanyCheck{"suiRate",
                     "<Down>ACME<Enter>1 MAIN<Enter>FRESNO<Enter><Down><Down><Down>W"
                     "<Down><Down>  <F7>",
                     "PLEASE ENTER AN SUI RATE", 14, 25},
        CompanyCheck{"trainingRate",
                     "<Down>ACME<Enter>1 MAIN<Enter>FRESNO<Enter><Down><Down>"
                     "<Down>W<Down><Down><Down><Down>  <F7>",
                     "PLEASE ENTER A TRAINING RATE", 15, 25},
        CompanyCheck{"stubMode",
                     "<Down>ACME<Enter>1 MAIN<Enter>FRESNO<Enter><Down><Down><Down>W"
                     "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>X<F7>",
                     "PLEASE ENTER 'S' FOR STUBS ONLY OR 'C' FOR CHECKS & STUBS", 21, 43}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CompanyInfo, NewCompanySavedFillsTheBlockAndKeepsItsCode) {
    machine.write("C:\\PAY89\\000001.EMP", kEmpRecord);
    // 2095551234 fills the three phone fields in turn, 3, 3 and 4 digits, each passing the cursor
    // on, so the W lands in the pay frequency without arrow keys. There is no company file, so
    // code 1 opens the entry of a new company.
    RunResult run = run_setup(1, std::string(kNameAddressCity) + "2095551234W<F7>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    common::CommonBlock back = machine.received_block("1989TALY");
    // The start-up code 1 went in and 3 comes back, the code of a new company. A load of an
    // existing record gives 0 instead.
    EXPECT_EQ(back.function_code, 3);
    EXPECT_EQ(back.company_prefix, "000001");
    EXPECT_EQ(back.company_phone, "209 555-1234");
    EXPECT_EQ(back.deduction_names[2], "   DEDUCTION #3");
    EXPECT_EQ(back.condensed_print, "\x0f");
    EXPECT_EQ(back.normal_print, "\x12");
    EXPECT_EQ(machine.size("C:\\PAY89\\000001.SET"), 308);
    // Saving a new company makes the working copies too. There is an employee master, so .WRK
    // appears; there is no year-to-date file, so no .BAK does.
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.WRK"), kEmpRecord);
    EXPECT_FALSE(machine.exists("C:\\PAY89\\000001.BAK"));
}

TEST_F(CompanyInfo, ACompanyFileThatCannotBeWrittenIsReported) {
    // The data directory does not exist, so the form passes all its checks and the save itself
    // fails. The form stays open with the message, and F4 then ends SETUP without handing a block
    // back.
    block.data_path = "C:\\NODATA\\";
    RunResult run = run_setup(3, std::string(kNameAddressCity) + "2095551234W<F7><dump><F4>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const ScreenDump screen = run.script_dumps().at(0);
    EXPECT_EQ(screen.trimmed(24), centred("UNABLE TO SAVE THE COMPANY INFORMATION (ERROR 76)"))
        << screen.text_block();
    EXPECT_TRUE(machine.received("1989TALY").empty());
}

TEST_F(CompanyInfo, AnyOtherCodeEndsSetup) {
    // No keys are given, so a form opened by mistake would have nothing to close it. SETUP must
    // end with status 0 and without starting 1989TALY.
    RunResult run = run_setup(7, "");
    EXPECT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_TRUE(machine.received("1989TALY").empty());
}

// --- DELETE YTD ------------------------------------------------------------------------------

class DeleteYtd : public ::testing::Test {
  protected:
    DeleteYtd() {
        machine.install_programs("C:\\PAY89");
        machine.write_drive_file(
            "C:\\PAY89", {"C:\\PAY89\\", "D:\\DATA\\", "COL", "LPT1:", "LPT1:", kVersion, ""});
        // Each file holds its own extension as text, so a file that should stay can be told from
        // one emptied or swapped. .DPT, .TAX and .BAK are not created, so the deletion must also
        // cope with files that are not there.
        for (const char* ext :
             {"YTD", "CHK", "WRK", "EMP", "SET", "PAY", "PRE", "NET", "CMP", "QTR"})
            machine.write(std::string("D:\\DATA\\000001.") + ext, std::string("data ") + ext);
        machine.write("D:\\DATA\\000001.KEY", kCounters);
    }
    RunResult run(std::vector<std::string> words) {
        // The keys are there for the case that the words are not taken as the command: the
        // installation form then gives a dump and is closed by F4. A deletion reads no keys and
        // gives no dump.
        return machine.run("C:\\PAY89\\SETUP", "<dump><F4>", "C:\\PAY89", words);
    }
    // Eight counters of six characters, 48 bytes in all, in four records of two. Most are other
    // than zero, so a reset shows.
    static constexpr const char* kCounters = "    12     0    40     0     7     0    95 01234";
    Machine machine{"CD"};
};

TEST_F(DeleteYtd, DeletesTheYearsFilesAndResetsTheCountersTwice) {
    // In the second pass the year's files are already gone and the counters already reset. The
    // command must end in the same way, with the same message and status 0.
    for (int pass = 1; pass <= 2; ++pass) {
        RunResult result = run({"DELETE", "YTD"});
        ASSERT_EQ(result.exit_status, 0) << result.error_output;
        EXPECT_TRUE(result.script_dumps().empty());  // no question asked
        EXPECT_EQ(result.last().trimmed(1), "YEAR-TO-DATE FILE DELETED...") << pass;
        EXPECT_EQ(result.last().trimmed(2), "");
        for (const char* ext : {"YTD", "DPT", "TAX", "CHK", "BAK", "WRK", "CMP", "QTR"})
            EXPECT_FALSE(machine.exists(std::string("D:\\DATA\\000001.") + ext)) << ext;
        for (const char* ext : {"EMP", "SET", "PAY", "PRE", "NET"})
            EXPECT_EQ(machine.read(std::string("D:\\DATA\\000001.") + ext),
                      std::string("data ") + ext);
        // The first record, 12 and 0, keeps its value. The other three are set to zero, each
        // number right-aligned in six places.
        EXPECT_EQ(machine.read("D:\\DATA\\000001.KEY"),
                  "    12     0" + std::string("     0     0") + "     0     0" + "     0     0");
    }
}

TEST_F(DeleteYtd, IsRecognisedOnlyAsTheWholeTail) {
    // Leading blanks and small letters are taken; an extra blank after it is not the command:
    // the installation screen opens instead.
    RunResult extra = run({"DELETE YTD "});
    EXPECT_EQ(extra.script_dumps().at(0).trimmed(2),
              std::string(23, ' ') + "\xb3 PAYROLL SETUP / INSTALLATION \xb3");
    EXPECT_TRUE(machine.exists("D:\\DATA\\000001.YTD"));
    EXPECT_EQ(machine.read("D:\\DATA\\000001.KEY"), kCounters);

    // The two words reach SETUP as one tail with a blank between them, here with two more blanks
    // in front.
    RunResult taken = run({"  delete", "ytd"});
    ASSERT_EQ(taken.exit_status, 0) << taken.error_output;
    EXPECT_EQ(taken.last().trimmed(1), "YEAR-TO-DATE FILE DELETED...");
    EXPECT_FALSE(machine.exists("D:\\DATA\\000001.YTD"));
}

TEST_F(DeleteYtd, AMissingCountersFileIsCreatedWithRecordsTwoToFourAtZero) {
    ::unlink(machine.host("D:\\DATA\\000001.KEY").c_str());
    RunResult result = run({"DELETE", "YTD"});
    ASSERT_EQ(result.exit_status, 0) << result.error_output;
    // Records 2 to 4 are written by their number, so the first, which is never written, stands as
    // 12 blanks and not as zeros.
    EXPECT_EQ(machine.read("D:\\DATA\\000001.KEY"),
              std::string(12, ' ') + "     0     0" + "     0     0" + "     0     0");
}

TEST_F(DeleteYtd, AFileThatCannotBeDeletedIsReportedAndNothingIsDeleted) {
    ::unlink(machine.host("D:\\DATA\\000001.CHK").c_str());
    // A folder under the name of the check file makes the deletion fail whatever rights the test
    // runs with; taking away permissions would not stop a superuser.
    machine.make_dir("D:\\DATA\\000001.CHK");  // there, and no file KILL can delete
    RunResult result = run({"DELETE", "YTD"});
    EXPECT_EQ(result.exit_status, 1);
    const ScreenDump& screen = result.last();
    // The message names the full path of the file that stood in the way, and the exit status is 1,
    // so the failure shows both on the screen and to the caller.
    EXPECT_EQ(screen.trimmed(1), "UNABLE TO DELETE D:\\DATA\\000001.CHK (ERROR 75)")
        << screen.text_block();
    EXPECT_EQ(screen.trimmed(2),
              "YEAR-TO-DATE FILE NOT DELETED - CORRECT THIS AND RUN SETUP DELETE YTD AGAIN");
    EXPECT_FALSE(screen.contains("YEAR-TO-DATE FILE DELETED..."));
    // The deletion is one write group: the year's data stays whole, counters included.
    EXPECT_TRUE(machine.exists("D:\\DATA\\000001.YTD"));
    EXPECT_TRUE(machine.exists("D:\\DATA\\000001.WRK"));
    EXPECT_EQ(machine.read("D:\\DATA\\000001.KEY"), kCounters);
    // After the refusal no write group may be left waiting in the journal, or the files kept here
    // could still be changed when it is carried out later.
    EXPECT_FALSE(machine.journal_pending("D:\\DATA\\000001.JNL"));
}

}  // namespace
