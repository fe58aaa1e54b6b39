// What the programs send to printers and PDFs, through the real programs: the bytes of the data
// files reach the paper as text only, never as printer commands; a printer file is never a file
// of the system; a PDF is named by the time its printout opened; what killed printouts and
// exports leave behind is cleaned at the first start.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/names.h"
#include "platform/console.h"
#include "tests/scenarios/employee_fixture.h"
#include "tests/scenarios/harness.h"

namespace {

using scenario::Machine;
using scenario::RunResult;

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

// True for a plain file, false for a link (the installation's programs are links to the build).
bool is_plain_file(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Host names in a folder, dot files included, sorted.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t count_of(const std::string& text, char byte) {
    std::size_t n = 0;
    for (char c : text) n += c == byte ? 1 : 0;
    return n;
}

// The standard installation with one employee, ready for ROSTERLS to print the employee list
// and hand back to a recorder standing in for 1989TALY.
class Printouts : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        machine.install_recorder("C:\\PAY89", "1989TALY");
        machine.write("C:\\PAY89\\000001.KEY", " 1     1    " + std::string(36, ' '));
    }
    RunResult print_employee_list(const fixture::Values& employee) {
        machine.write("C:\\PAY89\\000001.EMP", fixture::employee_bytes(employee));
        common::CommonBlock block = scenario::loaded_block();
        block.company_name =
            "ACME\x1b"
            "E WIDGETS";
        block.condensed_print = "\x0f";
        block.normal_print = "\x12";
        block.function_code = common::code::lists::kEmployeeList;
        machine.give_block(block);
        return machine.run("ROSTERLS", "");
    }
    Machine machine;
};

// An escape sequence, the condensed code itself and a tab typed into an employee's fields: the
// list and its PDF show dots in their place; the company's own mode strings still switch the
// printer, once each.
TEST_F(Printouts, ControlBytesOfTheDataFilesReachNeitherThePrinterNorThePdf) {
    RunResult run = print_employee_list({{"number", "0001"},
                                         {"last", "DOE\x1b[2J"},
                                         {"first", "JO\x0fHN"},
                                         {"street", "1 MAIN\tST"},
                                         {"city", "FRESNO"},
                                         {"state", "CA"}});
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    ASSERT_EQ(run.last().label, "hand-over 1989TALY") << run.last().text_block();
    const std::string printed = machine.printer("LPT1");
    EXPECT_NE(printed.find("DOE.[2J, JO.HN"), std::string::npos) << printed;
    EXPECT_NE(printed.find("1 MAIN.ST"), std::string::npos) << printed;
    EXPECT_NE(printed.find("ACME.E WIDGETS"), std::string::npos) << printed;
    EXPECT_EQ(count_of(printed, '\x1b'), 0u);
    EXPECT_EQ(count_of(printed, '\t'), 0u);
    EXPECT_EQ(count_of(printed, '\x0f'), 1u);  // the list's condensed print
    EXPECT_EQ(printed.substr(0, 1), "\x0f");
    EXPECT_EQ(count_of(printed, '\x12'), 1u);
    EXPECT_EQ(printed.substr(printed.size() - 2), "\x12\f");

    const std::string pdf = pdf_text(machine.root() + "/PDF/ROSTERLS-EMPLOYEE-LIST-*.pdf");
    EXPECT_NE(pdf.find("DOE.[2J, JO.HN"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("1 MAIN.ST"), std::string::npos) << pdf;
    EXPECT_EQ(pdf.find('\x1b'), std::string::npos);
}

// A printer named as a file of the system in DRIVE.FL: the start refuses the configuration
// with a line that names the printer, and writes nothing.
TEST_F(Printouts, APrinterThatIsAFileOfTheSystemIsRefusedAtTheStart) {
    const std::string employees = fixture::employee_bytes({{"number", "0001"}, {"last", "DOE"}});
    machine.write("C:\\PAY89\\000001.EMP", employees);
    machine.install_recorder("C:\\PAY89", "SETUP");
    const struct {
        const char* register_printer;
        const char* check_printer;
        const char* line;
    } cases[] = {
        {"C:\\PAY89\\000001.EMP",
         "LPT2:", "DRIVE.FL LINE 4: PRINTER C:\\PAY89\\000001.EMP IS A DATA FILE - RUN SETUP"},
        {"LPT1:", "c:\\pay89\\rosterls",
         "DRIVE.FL LINE 5: PRINTER c:\\pay89\\rosterls IS A PROGRAM - RUN SETUP"},
    };
    for (const auto& c : cases) {
        machine.write_drive_file(
            "C:\\PAY89", {"C:\\PAY89\\", "C:\\PAY89\\", "COL", c.register_printer, c.check_printer,
                          "SINGLE-COMPANY VERSION 1.01F", ""});
        RunResult run = machine.run("1989TALY", "<dump>x");  // the real one, not the recorder
        EXPECT_EQ(run.exit_status, platform::kExitFatal) << run.error_output;
        ASSERT_FALSE(run.script_dumps().empty());
        EXPECT_TRUE(run.script_dumps()[0].contains(c.line)) << run.script_dumps()[0].text_block();
        EXPECT_TRUE(machine.received("SETUP").empty());
    }
    EXPECT_EQ(machine.read("C:\\PAY89\\000001.EMP"), employees);
}

// A printer of the block that is a file of the system (a block handed on from a configuration
// the start did not check): the printout is refused as it opens, the fatal message says why,
// and the file is as it was.
TEST_F(Printouts, APrinterThatIsAFileOfTheSystemIsRefusedAsItOpens) {
    const fixture::Values employee = {{"number", "0001"}, {"last", "DOE"}, {"first", "JOHN"}};
    const std::string program = machine.read("C:\\PAY89\\ROSTERLS");
    const struct {
        const char* printer;
        const char* file;
        const char* reason;
    } cases[] = {
        {"C:\\PAY89\\000001.EMP", "C:\\PAY89\\000001.EMP",
         "printer C:\\PAY89\\000001.EMP is a data file of the company"},
        {"C:\\PAY89\\ROSTERLS", "C:\\PAY89\\ROSTERLS",
         "printer C:\\PAY89\\ROSTERLS is a program of the system"},
    };
    for (const auto& c : cases) {
        machine.write("C:\\PAY89\\000001.EMP", fixture::employee_bytes(employee));
        const std::string before = machine.read(c.file);
        common::CommonBlock block = scenario::loaded_block();
        block.register_printer = c.printer;
        block.function_code = common::code::lists::kEmployeeList;
        machine.give_block(block);
        RunResult run = machine.run("ROSTERLS", "");
        EXPECT_EQ(run.exit_status, platform::kExitFatal) << run.error_output;
        EXPECT_TRUE(run.last().contains("*** FATAL ERROR 75 OCCURRED - CALL SUPPORT ***"))
            << run.last().text_block();
        EXPECT_TRUE(run.last().contains(c.reason)) << run.last().text_block();
        EXPECT_EQ(machine.read(c.file), before) << c.printer;
    }
    EXPECT_EQ(machine.read("C:\\PAY89\\ROSTERLS"), program);
    EXPECT_FALSE(is_plain_file(machine.host("C:\\PAY89\\ROSTERLS")));
}

// A PDF is named by the time its printout opened, on the program's clock, which runs on from
// KORVALDEN_TIME (10:30:00 here): a report printed ten minutes into the session is under 10:40.
TEST_F(Printouts, APdfIsNamedByTheTimeItsPrintoutOpened) {
    common::CommonBlock block = scenario::loaded_block();
    block.function_code = common::code::quarter_books::kYtdEarnings;
    machine.give_block(block);
    machine.write("C:\\PAY89\\000001.KEY", " 0     0    " + std::string(36, ' '));
    RunResult run = machine.run("QTRBOOKS", "<wait 600><F7><Enter>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(entries(machine.root() + "/PDF"),
              std::vector<std::string>{"QTRBOOKS-YTD-EARNINGS-19890615-104000.pdf"});
}

// What printouts and exports killed half-way leave behind goes at the first start: the hidden
// temporary files of a CSV export in C:\EXPORT and the part files of PDFs, and nothing else;
// while a payroll run is unfinished its PDFs' part files stay, as it goes on with them.
TEST_F(Printouts, TheFirstStartCleansWhatKilledPrintoutsAndExportsLeft) {
    machine.write("C:\\PAY89\\000001.KEY", std::string(48, ' '));
    machine.install_recorder("C:\\PAY89", "SETUP");
    const std::string pdf = machine.root() + "/PDF/";
    const std::string exports = machine.host("C:\\EXPORT") + "/";
    const std::vector<std::string> kept = {"Q1REG.CSV"};
    const std::vector<std::string> kept_pdfs = {"ROSTERLS-EMPLOYEE-LIST-19890615-103000.pdf",
                                                "NOTES.part", "OTHER.pdf.part"};
    for (bool run_unfinished : {false, true}) {
        SCOPED_TRACE(run_unfinished ? "run unfinished" : "no run");
        machine.write("C:\\EXPORT\\Q1REG.CSV", "KEPT");
        machine.write("C:\\EXPORT\\.Q1REG.CSV.new.0123456789abcdef", "HALF");
        machine.write("C:\\EXPORT\\.W2.CSV.new.fedcba9876543210", "HALF");
        ::mkdir(pdf.c_str(), 0700);
        for (const std::string& name : kept_pdfs) std::ofstream(pdf + name) << "PDF";
        std::ofstream(pdf + "1989TALY-CHECKS-19890615-103000.pdf.part") << "HALF";
        std::ofstream(pdf + "ROSTERLS-EMPLOYEE-LIST-19890615-103000-2.pdf.part") << "HALF";
        if (run_unfinished) machine.write("C:\\PAY89\\000001.RUN", "RUN");
        RunResult run = machine.run("1989TALY", "x");
        ASSERT_EQ(run.exit_status, 0) << run.error_output;
        ASSERT_FALSE(machine.received("SETUP").empty());
        EXPECT_EQ(entries(exports), kept);
        std::vector<std::string> pdfs = kept_pdfs;
        if (run_unfinished) {
            pdfs.push_back("1989TALY-CHECKS-19890615-103000.pdf.part");
            pdfs.push_back("ROSTERLS-EMPLOYEE-LIST-19890615-103000-2.pdf.part");
        }
        std::sort(pdfs.begin(), pdfs.end());
        EXPECT_EQ(entries(pdf), pdfs);
    }
}

}  // namespace
