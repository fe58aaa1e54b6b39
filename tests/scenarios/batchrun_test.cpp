// The payroll run through the real programs, headless: a payroll of seven entries typed in
// 1989TALY (the worked weekly example, hourly with a 401(k), salaried married, union, declining
// balance, form 1099, and an automatic check added on leaving entry), "Run the payroll" handing
// over to BATCHRUN, then the files, the printout, "Display last nets" and the check register.
// The interruptions stop BATCHRUN with SIGKILL at a chosen point (KORVALDEN_BATCHRUN_STOP) or
// with a dead printer, start 1989TALY again and compare the end state with an uninterrupted run.
// The crash tests stop BATCHRUN just after each write of one step's write group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/companion.h"
#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/ledger.h"
#include "common/mbf.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "tests/scenarios/books_check.h"
#include "tests/scenarios/crash_points.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/payroll_fixtures.h"

namespace {

using scenario::Machine;
using scenario::RunResult;
namespace E = common::emp;

constexpr const char* kMain = "C:\\PAY89\\1989TALY";
constexpr const char* kEmp = "C:\\PAY89\\000001.EMP";
constexpr const char* kWrk = "C:\\PAY89\\000001.WRK";
constexpr const char* kYtd = "C:\\PAY89\\000001.YTD";
constexpr const char* kBak = "C:\\PAY89\\000001.BAK";
constexpr const char* kKey = "C:\\PAY89\\000001.KEY";
constexpr const char* kPay = "C:\\PAY89\\000001.PAY";
constexpr const char* kChk = "C:\\PAY89\\000001.CHK";
constexpr const char* kNet = "C:\\PAY89\\000001.NET";
constexpr const char* kRun = "C:\\PAY89\\000001.RUN";
constexpr const char* kPnd = "C:\\PAY89\\000001.PND";

const std::string kToEnter = "<Down><Down><Down><Enter>";
const std::string kToRun = "<Down><Down><Down><Down><Down><Down><Down><Enter>";

std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

using payroll_fixtures::employee;
using payroll_fixtures::Values;
using payroll_fixtures::with;

// The worked weekly example's employee, with an address for the stub.
Values weekly(const std::string& number, const std::string& last_name) {
    return with(payroll_fixtures::weekly_employee(number, last_name),
                {{E::street, "1 ELM ST"}, {E::city, "DAVIS"}, {E::zip_code, "95616"}});
}

std::string counters(int employees, const std::string& register_second) {
    auto field = [](int n) { return pad(" " + std::to_string(n), 6); };
    return field(employees) + field(employees) + pad("", 24) + pad("", 6) + pad(register_second, 6);
}

double single_at(const std::string& bytes, std::size_t offset) {
    return common::mbf_decode(std::string_view(bytes).substr(offset, 4));
}
long long cents(double value) {
    return std::llround(value * 100);
}

// The company file of the block below, for a start of 1989TALY with an empty block.
std::string company_record() {
    return pad("PAT OWNER", 35) + pad("DEMO", 35) + pad("1 MAIN STREET", 35) +
           pad("SACRAMENTO, CA 95814", 35) + "916" + "555" + "1234" + "W" + pad("94-1234567", 15) +
           pad("123-4567-8", 15) + "03" + "4" + "00" + "1" + pad("     UNION DUES", 15) +
           pad("           LOAN", 15) + pad("      401K PLAN", 15) + pad("        UNIFORM", 15) +
           "C" + "015" + std::string(27, ' ') + "018" + std::string(27, ' ');
}

struct Files {
    std::string emp, wrk, ytd, bak, key, pay, chk, net, printout;
};

class BatchRun : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        block = scenario::loaded_block();
        // As SETUP fills the block from the company file: 35 characters each.
        block.owners = pad("PAT OWNER", 35);
        block.company_name = pad("DEMO", 35);
        block.company_address = pad("1 MAIN STREET", 35);
        block.company_city = pad("SACRAMENTO, CA 95814", 35);
        block.stub_mode = "C";
        block.deduction_names = {"     UNION DUES", "           LOAN", "      401K PLAN",
                                 "        UNIFORM"};
        const std::vector<Values> people = {
            weekly("0001", "ONE"),
            with(weekly("0002", "TWO"), {{E::deduction_3, "  25.00"}}),
            with(weekly("0003", "THREE"), {{E::pay_type_1, "S"},
                                           {E::pay_rate_1, "1000.00"},
                                           {E::exemption_status, "M"},
                                           {E::exemptions, " 2"}}),
            with(weekly("0004", "FOUR"), {{E::pay_type_2, "U"}, {E::pay_rate_2, "   1.50"}}),
            with(weekly("0005", "FIVE"), {{E::deduction_4, "  30.00"}, {E::balance_4, "   50.00"}}),
            with(weekly("0006", "SIX"), {{E::form_1099, "1"}}),
            with(weekly("0007", "SEVEN"),
                 {{E::pay_type_1, "S"}, {E::pay_rate_1, " 500.00"}, {E::automatic_check, "Y"}}),
        };
        std::string emp;
        for (const Values& p : people) emp += employee(p);
        machine.write(kEmp, emp);
        machine.write(kWrk, emp);
        machine.write(kYtd, std::string(people.size() * 458, ' '));
        machine.write(kBak, std::string(people.size() * 458, ' '));
        machine.write(kKey, counters(static_cast<int>(people.size()), "00123"));
        machine.write("C:\\PAY89\\000001.SET", company_record());
    }

    RunResult run(const std::string& keys, int expected_status = 0) {
        machine.give_block(block);
        RunResult result = machine.run(kMain, keys);
        EXPECT_EQ(result.exit_status, expected_status)
            << result.error_output << (result.dumps.empty() ? "" : result.last().text_block());
        return result;
    }

    // The seven entries, accepted one after the other, and the automatic check added.
    void prepare() {
        std::string keys = kToEnter;
        for (const char* n : {"1", "2", "4", "5", "6"})
            keys += std::string(n) + "<Enter>40<Enter>5<Enter><F7>x";
        keys += "3<Enter><F7>x";
        keys += "<F4>Y<Ctrl-S>";
        run(keys);
        bak_before = machine.read(kBak);
        wrk_before = machine.read(kWrk);
        pay_before = machine.read(kPay);
        ASSERT_EQ(pay_before.size(), 7u * 217);
    }

    // Run the payroll with the offered dates and number; F7 on BATCHRUN's screen, P at the
    // alignment prompt, a key on the closing screen.
    RunResult run_payroll(int expected_status = 0) {
        return run(kToRun + "<F7><F7>P x<Ctrl-S>", expected_status);
    }

    Files files() const {
        return {machine.read(kEmp), machine.read(kWrk), machine.read(kYtd),
                machine.read(kBak), machine.read(kKey), machine.read(kPay),
                machine.read(kChk), machine.read(kNet), machine.printer("LPT2")};
    }

    Machine machine;
    common::CommonBlock block;
    std::string bak_before, wrk_before, pay_before;
};

// The worked weekly example's stub and check, as the layouts print them.
std::vector<std::string> first_stub_and_check() {
    std::vector<std::string> l = {
        "",
        pad("PAT OWNER", 41) + pad("DEMO", 35),
        pad("1 MAIN STREET", 41) + pad("SACRAMENTO, CA 95814", 35),
        "",
        "EMP # 0001   JOHN Q ONE  SINGLE-01                      CHECK DATE: 06-15-1989",
        " SS # 123-45-6789            PAY RATE 1:   10.00     PERIOD ENDING: 06-15-1989",
        "REG-HOURS   40.00            PAY RATE 2:    0.00      CHECK NUMBER: 00124",
        "OT-HOURS     5.00",
        "DT-HOURS     0.00            ..CURRENT..                  ..Y.T.D..",
        "                      GROSS     475.00                      475.00",
        "REG-EARN     400.00   FD-TAX     69.94                       69.94",
        "OT-EARN       75.00   FICA       35.67                       35.67",
        "DT-EARN        0.00   ST-TAX     16.65                       16.65",
        "BONUS/COMM     0.00   SDI         4.27                        4.27",
        "TIPS           0.00   TIPS        0.00                        0.00",
        "MEALS          0.00   MEALS       0.00                        0.00",
        "                 UNION DUES      10.00                            ",
        "                       LOAN       0.00                *** NET PAY ***",
        "                  401K PLAN       0.00    * PRE-PAID *      338.47",
        "                    UNIFORM       0.00                NOT  NEGOTIABLE",
        "",
    };
    l.resize(21 + 10);
    l.push_back("                                        06-15-1989          ******$338.47");
    l.push_back("");
    l.push_back("    THREE HUNDRED THIRTY EIGHT DOLLARS AND 47/100 CENTS");
    l.push_back("");
    l.push_back("    JOHN Q " + pad("ONE", 15));
    l.push_back("    " + pad("1 ELM ST", 25));
    l.push_back("    DAVIS, CA  " + pad("95616", 10));
    l.resize(42);
    return l;
}
const std::vector<std::string> kFirstStub = first_stub_and_check();

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

TEST_F(BatchRun, PrintsRecordsAndClosesThePreparedPayroll) {
    prepare();
    RunResult result = run_payroll();
    const Files f = files();
    // Every check, the master files and the close each left their line: the ledger explains the
    // register and the year-to-date files as the run leaves them.
    books::expect_books_agree(machine, "C:\\PAY89");

    // One stub and check of 42 lines per entry, in reference order; the first byte for byte.
    ASSERT_GE(f.printout.size(), joined(kFirstStub).size());
    EXPECT_EQ(f.printout.substr(0, joined(kFirstStub).size()), joined(kFirstStub));
    std::size_t lines = 0;
    for (std::size_t p = f.printout.find("\r\n"); p != std::string::npos;
         p = f.printout.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, 7u * 42);

    // Register: seven checks 00124..00130, the figures of the entries, net = gross less all.
    ASSERT_EQ(f.chk.size(), 7u * 94);
    const char* order[] = {"0001", "0002", "0004", "0005", "0006", "0003", "0007"};
    long long net_total = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        const std::string c = f.chk.substr(i * 94, 94);
        const std::string p = pay_before.substr(i * 217, 217);
        EXPECT_EQ(c.substr(0, 8), "06-15-89");
        EXPECT_EQ(c.substr(56, 1), "N");
        EXPECT_EQ(c.substr(57, 4), order[i]);
        EXPECT_EQ(c.substr(67, 5), "00" + std::to_string(124 + i)) << i;
        long long net = cents(single_at(c, 8));  // gross
        for (std::size_t off : {12, 16, 20, 24, 28, 32, 36, 40, 44, 48})
            net -= cents(single_at(c, off));
        EXPECT_EQ(cents(single_at(c, 52)), net) << i;
        net_total += net;
        if (i < 6) {  // entered: the stored nine amounts, as the operator accepted them
            const std::size_t chk_of[] = {8, 12, 16, 20, 24, 36, 40, 44, 48};
            for (std::size_t k = 0; k < 9; ++k)
                EXPECT_EQ(cents(single_at(c, chk_of[k])), cents(single_at(p, 181 + 4 * k)))
                    << "check " << i << " amount " << k;
        }
    }
    EXPECT_EQ(cents(single_at(f.chk, 52)), 33847);
    // The automatic check: a 500.00 weekly salary.
    EXPECT_EQ(cents(single_at(f.chk.substr(6 * 94), 8)), 50000);

    // Counters: no entries left, 7 register records, last check 00130.
    EXPECT_EQ(f.key.substr(12, 12), pad(" 0", 12));
    EXPECT_EQ(f.key.substr(36, 12), pad(" 7", 6) + "00130 ");
    // The masters are the working files; the year to date gained only the automatic check.
    EXPECT_EQ(f.ytd, f.bak);
    EXPECT_EQ(f.emp, f.wrk);
    EXPECT_EQ(f.ytd.substr(0, 6 * 458), bak_before.substr(0, 6 * 458));
    EXPECT_NE(f.ytd.substr(6 * 458), bak_before.substr(6 * 458));
    EXPECT_EQ(f.ytd.substr(6 * 458, 9), pad("", 9));           // gross Q1
    EXPECT_EQ(f.ytd.substr(6 * 458 + 9, 9), pad(" 500", 9));   // gross Q2: June
    EXPECT_EQ(f.ytd.substr(6 * 458 + 36, 9), pad(" 500", 9));  // gross, year
    EXPECT_EQ(f.emp.substr(0, 6 * 281), wrk_before.substr(0, 6 * 281));
    EXPECT_FALSE(machine.exists(kRun));
    EXPECT_FALSE(machine.exists(kPnd));

    // .NET: seven amounts (the automatic one marked 2), then run, check and period dates.
    ASSERT_EQ(f.net.size(), 10u * 9);
    EXPECT_EQ(f.net.substr(0, 4), "0001");
    EXPECT_EQ(cents(single_at(f.net, 4)), 33847);
    EXPECT_EQ(f.net.substr(8, 1), " ");
    EXPECT_EQ(f.net.substr(6 * 9, 4), "0007");
    EXPECT_EQ(f.net.substr(6 * 9 + 8, 1), "2");
    EXPECT_EQ(f.net.substr(63, 8), "06151989");
    EXPECT_EQ(f.net.substr(72, 8), "06151989");
    EXPECT_EQ(f.net.substr(81, 8), "06151989");
    long long nets = 0;
    for (std::size_t i = 0; i < 7; ++i) nets += cents(single_at(f.net, i * 9 + 4));
    EXPECT_EQ(nets, net_total);

    // The summary on the register printer: its totals are the sums of the checks.
    const std::string summary = machine.printer("LPT1");
    char total[32];
    std::snprintf(total, sizeof total, "%.2f", static_cast<double>(net_total) / 100);
    const std::size_t totals_line = summary.find("TOTALS");
    ASSERT_NE(totals_line, std::string::npos) << summary;
    EXPECT_NE(summary.find(total, totals_line), std::string::npos) << summary;
    EXPECT_NE(summary.find("CHECKS PRINTED: 7   VOID FORMS: 0"), std::string::npos);

    // "Display last nets" and the check register on the same files.
    machine.install_recorder("C:\\PAY89", "1989TALY");
    common::CommonBlock nets_block = block;
    nets_block.function_code = 2;
    machine.give_block(nets_block);
    RunResult shown = machine.run("C:\\PAY89\\AMENDRUN", "<dump>x");
    ASSERT_FALSE(shown.script_dumps().empty()) << shown.error_output;
    const scenario::ScreenDump screen = shown.script_dumps()[0];
    EXPECT_EQ(screen.text(1, 58, 22), "  RUN DATE: 06-15-1989");
    EXPECT_EQ(screen.text(7, 2, 13), "0001   338.47");
    EXPECT_EQ(screen.fg_at(8, 18), screen.fg_at(7, 3) + 16) << screen.text_block();  // 7th blinks

    common::CommonBlock register_block = block;
    register_block.function_code = 4;
    register_block.period_from = "06-01-89";
    register_block.period_to = "06-30-89";
    machine.give_block(register_block);
    RunResult listed = machine.run("C:\\PAY89\\ROSTERLS", "x");
    const std::string report = machine.printer("LPT1").substr(summary.size());
    EXPECT_NE(report.find("338.47"), std::string::npos) << report.substr(0, 2000);
    EXPECT_NE(report.find("00130"), std::string::npos);
}

// Each interruption, then 1989TALY started afresh: it hands over to BATCHRUN, which finishes.
struct Stop {
    const char* point;
    bool reprinted;  // the form of the stopped check was spoiled and printed again
};

class BatchRunStopped : public BatchRun, public ::testing::WithParamInterface<Stop> {};

TEST_P(BatchRunStopped, RestartEndsAsAnUninterruptedRun) {
    prepare();
    Machine& m = machine;
    const std::string start_pay = machine.read(kPay);

    // The same payroll in a second machine, run without a stop.
    Machine other;
    other.install_standard();
    for (const char* file : {kEmp, kWrk, kYtd, kBak, kKey, kPay, "C:\\PAY89\\000001.SET"})
        other.write(file, m.read(file));
    if (m.exists(kPnd)) other.write(kPnd, m.read(kPnd));
    other.give_block(block);
    ASSERT_EQ(other.run(kMain, kToRun + "<F7><F7>P x<Ctrl-S>").exit_status, 0);

    machine.env["KORVALDEN_BATCHRUN_STOP"] = GetParam().point;
    RunResult stopped = run(kToRun + "<F7><F7>P", 128 + 9);
    EXPECT_TRUE(machine.exists(kRun));
    machine.env.erase("KORVALDEN_BATCHRUN_STOP");

    // The operator's next start: an empty block; start-up hands over to BATCHRUN.
    machine.env.erase("KORVALDEN_BLOCK");
    RunResult restarted = machine.run(kMain, "x<F7>P x<Ctrl-S>");
    ASSERT_EQ(restarted.exit_status, 0) << restarted.error_output << restarted.last().text_block();
    EXPECT_FALSE(machine.exists(kRun));
    EXPECT_FALSE(machine.exists(kPnd));

    for (const char* file : {kEmp, kWrk, kYtd, kBak, kPay, kNet})
        EXPECT_EQ(machine.read(file), other.read(file)) << file;
    const std::string chk = machine.read(kChk), want = other.read(kChk);
    if (!GetParam().reprinted) {
        EXPECT_EQ(chk, want);
        EXPECT_EQ(machine.read(kKey), other.read(kKey));
        EXPECT_EQ(machine.printer("LPT2"), other.printer("LPT2"));
        return;
    }
    // The third check's form was spoiled: check 00126 is void and paid nothing; the check was
    // printed again as 00127, and every later check is one number on.
    ASSERT_EQ(chk.size(), 8u * 94);
    const std::string spoiled = chk.substr(2 * 94, 94);
    EXPECT_EQ(spoiled.substr(56, 1), "Y");
    EXPECT_EQ(spoiled.substr(57, 4), "0004");
    EXPECT_EQ(spoiled.substr(67, 5), "00126");
    EXPECT_EQ(spoiled.substr(8, 48), std::string(48, '\0'));
    for (std::size_t i = 0; i < 7; ++i) {
        const std::size_t at = i < 2 ? i : i + 1;
        std::string got = chk.substr(at * 94, 94), expected_record = want.substr(i * 94, 94);
        EXPECT_EQ(got.substr(67, 5), "001" + std::to_string(24 + at)) << i;
        got.replace(67, 5, "");
        expected_record.replace(67, 5, "");
        EXPECT_EQ(got, expected_record) << i;
    }
    EXPECT_EQ(machine.read(kKey).substr(36, 12), pad(" 8", 6) + "00131 ");
    (void)stopped;
    (void)start_pay;
}

INSTANTIATE_TEST_SUITE_P(Points, BatchRunStopped,
                         ::testing::Values(Stop{"recorded:3", false}, Stop{"printed:3", true},
                                           Stop{"masters", false}, Stop{"closed", false}),
                         [](const auto& point) {
                             std::string name = point.param.point;
                             for (char& c : name)
                                 if (c == ':') c = '_';
                             return name;
                         });

TEST_F(BatchRun, ADeadPrinterStopsTheRunAndTheRestartFinishesIt) {
    prepare();
    // A printer that fails for good: F4 at the off-line prompt gives up the first check.
    machine.env["KORVALDEN_LPT2"] = machine.root() + "/no-such-folder/printer";
    run(kToRun + "<F7><F7>P<F4>x<Ctrl-S>");
    EXPECT_TRUE(machine.exists(kRun));
    EXPECT_TRUE(machine.exists(kPnd));
    const std::string chk = machine.read(kChk);
    ASSERT_EQ(chk.size(), 94u);
    EXPECT_EQ(chk.substr(56, 5), "Y0001");
    EXPECT_EQ(chk.substr(67, 5), "00124");
    EXPECT_EQ(machine.read(kPay), pay_before);
    EXPECT_EQ(machine.read(kYtd), std::string(7 * 458, ' '));

    // The printer mended: "Run the payroll" goes straight to the unfinished run.
    machine.env.erase("KORVALDEN_LPT2");
    block.function_code = 11;
    run(kToRun + "<F7>P x<Ctrl-S>");
    const std::string after = machine.read(kChk);
    ASSERT_EQ(after.size(), 8u * 94);
    for (std::size_t i = 1; i < 8; ++i) {
        EXPECT_EQ(after.substr(i * 94 + 56, 1), "N");
        EXPECT_EQ(after.substr(i * 94 + 67, 5), "001" + std::to_string(24 + i));
    }
    EXPECT_EQ(after.substr(94 + 57, 4), "0001");
    EXPECT_FALSE(machine.exists(kRun));
    EXPECT_EQ(machine.read(kKey).substr(36, 12), pad(" 8", 6) + "00131 ");
}

// A counters field read as VAL reads it.
long counter(const std::string& key, int record, int field) {
    const std::size_t at = static_cast<std::size_t>((record - 1) * 12 + field * 6);
    return key.size() < at + 6 ? 0 : std::atol(key.substr(at, 6).c_str());
}

// The register, the counters and the run log agree: every form line of the log but a start is
// one register record of the run, the last check number is the last record's, and the log says
// the payroll is closed exactly when .PAY holds only the entries that stay and the mark is gone.
void run_files_agree(const crash_points::Snapshot& files) {
    const std::string& key = files.at("000001.KEY");
    const std::string chk = files.count("000001.CHK") ? files.at("000001.CHK") : "";
    EXPECT_EQ(counter(key, 4, 0) * 94, static_cast<long>(chk.size()));
    if (!chk.empty()) {
        EXPECT_EQ(key.substr(42, 5), chk.substr(chk.size() - 94 + 67, 5));
    }
    ASSERT_TRUE(files.count("000001.RUN"));
    const std::string& log = files.at("000001.RUN");
    long forms = 0;
    bool closed = false;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a cut line";
        const std::string line = log.substr(at, end - at);
        if (line.size() > 1 && std::string("APV").find(line[0]) != std::string::npos &&
            line[1] == '|')
            ++forms;
        if (line == "C") closed = true;
        at = end + 2;
    }
    EXPECT_EQ(forms * 94, static_cast<long>(chk.size()));
    EXPECT_EQ(counter(key, 2, 0) * 217, static_cast<long>(files.at("000001.PAY").size()));
    EXPECT_EQ(closed, !files.count("000001.PND"));
    EXPECT_EQ(closed, files.at("000001.PAY").empty());
    if (closed) {
        EXPECT_EQ(files.at("000001.WRK"), files.at("000001.EMP"));
        EXPECT_EQ(files.at("000001.BAK"), files.at("000001.YTD"));
    }
}

struct CrashStep {
    const char* name;
    const char* group;
    int writes;
};

class BatchRunCrash : public BatchRun, public ::testing::WithParamInterface<CrashStep> {};

// BATCHRUN started by itself (so that the writes counted are its own), stopped just after each
// write of one step; 1989TALY started again takes the step back whole (the screen names it) or
// finds it done, and the run log says the same as the files. Then the run is finished and ends
// as a run never stopped, but for a check whose recording was taken back: its form is void and
// the check printed again on the next one.
TEST_P(BatchRunCrash, ACrashAtEachWriteOfTheStepLeavesItWholeOrNotDone) {
    prepare();
    common::CommonBlock asked = block;
    asked.period_from = "06-15-1989";
    asked.period_to = "06-15-1989";
    asked.check_number = "00124";
    auto run_batch = [asked](Machine& m) {
        m.give_block(asked);
        return m.run("C:\\PAY89\\BATCHRUN", "<F7>P x<Ctrl-S>");
    };
    auto restart = [this](Machine& m) {
        m.give_block(block);
        return m.run(kMain, "");
    };
    const crash_points::Case step{"C:\\PAY89", GetParam().group, run_batch, restart,
                                  run_files_agree};
    const crash_points::Snapshot start = crash_points::snapshot(machine, "C:\\PAY89");
    const crash_points::GroupWrites writes =
        crash_points::crash_at_every_write_of_group(machine, step);
    EXPECT_EQ(writes.last - writes.first + 1, GetParam().writes);

    // BATCHRUN started by itself takes the step back too, before it reads the run log.
    crash_points::crashed_at(machine, step, start, writes.first + 1);
    machine.give_block(asked);
    RunResult alone = machine.run("C:\\PAY89\\BATCHRUN", "");
    EXPECT_TRUE(crash_points::shows(alone, common::taken_back_line(GetParam().group)))
        << alone.last().text_block();
    EXPECT_FALSE(machine.journal_pending("C:\\PAY89\\000001.JNL"));

    // Stopped inside the step, then finished: the master files as an uninterrupted run's.
    crash_points::restore(machine, "C:\\PAY89", start);
    ASSERT_EQ(run_batch(machine).exit_status, 0);
    const crash_points::Snapshot whole = crash_points::snapshot(machine, "C:\\PAY89");
    crash_points::crashed_at(machine, step, start, writes.first + 1);
    machine.env.erase("KORVALDEN_BLOCK");
    // A key for the line that says the step was taken back.
    RunResult finished = machine.run(kMain, "xx<F7>P x<Ctrl-S>");
    ASSERT_EQ(finished.exit_status, 0) << finished.last().text_block();
    const crash_points::Snapshot end = crash_points::snapshot(machine, "C:\\PAY89");
    for (const char* file :
         {"000001.EMP", "000001.WRK", "000001.YTD", "000001.BAK", "000001.PAY", "000001.NET"})
        EXPECT_EQ(end.at(file), whole.at(file)) << file;
    EXPECT_FALSE(end.count("000001.RUN"));
    EXPECT_FALSE(end.count("000001.PND"));
    const bool reprinted = std::string(GetParam().group).starts_with("PAYROLL RUN CHECK");
    EXPECT_EQ(end.at("000001.CHK").size(), (reprinted ? 8u : 7u) * 94);
    if (reprinted) {
        EXPECT_EQ(end.at("000001.CHK").substr(56, 5), "Y0001");  // the spoiled form
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, BatchRunCrash,
                         ::testing::Values(
                             // The journal's header and trailer, .CHK made (the company had no
                             // register yet) and its record, counters record 4, the form store
                             // made with the check's pages, the companion file made and its
                             // record, the log's line, the ledger's line, the journal cleared.
                             CrashStep{"FirstCheck", "PAYROLL RUN CHECK 00124", 11},
                             // The journal's header and trailer, .PAY, counters record 2, .BAK,
                             // .WRK, the mark removed, the log's line, the ledger's line, the
                             // journal cleared.
                             CrashStep{"Close", "PAYROLL RUN CLOSE", 10}),
                         [](const auto& step) { return std::string(step.param.name); });

}  // namespace

namespace {

// The run's progress file lost after four checks were recorded: the next run refuses to pay
// those entries again (the register holds their checks), pays the other three and closes the
// payroll, and the register and the masters are those of a run never stopped.
TEST_F(BatchRun, ALostProgressFilePaysNoEntryTwice) {
    prepare();
    Machine other;
    other.install_standard();
    for (const char* file : {kEmp, kWrk, kYtd, kBak, kKey, kPay, "C:\\PAY89\\000001.SET"})
        other.write(file, machine.read(file));
    if (machine.exists(kPnd)) other.write(kPnd, machine.read(kPnd));
    other.give_block(block);
    ASSERT_EQ(other.run(kMain, kToRun + "<F7><F7>P x<Ctrl-S>").exit_status, 0);

    machine.env["KORVALDEN_BATCHRUN_STOP"] = "recorded:4";
    run(kToRun + "<F7><F7>P", 128 + 9);
    machine.env.erase("KORVALDEN_BATCHRUN_STOP");
    ASSERT_EQ(machine.read(kChk).size(), 4u * 94);
    ::unlink(machine.host(kRun).c_str());

    RunResult again = run(kToRun + "<F7><dump><F7>P x<Ctrl-S>");
    EXPECT_TRUE(crash_points::shows(again, "Checks to print:      3")) << again.last().text_block();
    const std::string summary = machine.printer("LPT1");
    EXPECT_NE(summary.find("ALREADY PAID BY CHECK 00124 (VOUCHER 1)"), std::string::npos)
        << summary;
    EXPECT_EQ(machine.read(kChk), other.read(kChk));
    for (const char* file : {kEmp, kWrk, kYtd, kBak, kPay})
        EXPECT_EQ(machine.read(file), other.read(file)) << file;
    EXPECT_FALSE(machine.exists(kRun));
    EXPECT_FALSE(machine.exists(kPnd));
}

// A progress file that does not agree with the register is refused with its reason, and
// nothing is written: a line added that takes a voucher already used, or counters changed.
TEST_F(BatchRun, AProgressFileThatDisagreesWithTheRegisterIsRefused) {
    prepare();
    machine.env["KORVALDEN_BATCHRUN_STOP"] = "recorded:3";
    run(kToRun + "<F7><F7>P", 128 + 9);
    machine.env.erase("KORVALDEN_BATCHRUN_STOP");
    const std::string log = machine.read(kRun);
    const std::string key = machine.read(kKey);

    struct Case {
        const char* name;
        std::string run, key, shown;
    };
    std::string fewer = key;
    fewer.replace(36, 6, pad(" 2", 6));
    const Case cases[] = {
        {"a start line going back", log + "S|0|1|1\r\n", key, "IS DAMAGED"},
        {"the counters behind the log", log, fewer, "THE COUNTERS SAY 2 CHECKS, THE RUN 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine.write(kRun, c.run);
        machine.write(kKey, c.key);
        const std::string chk = machine.read(kChk), ytd = machine.read(kYtd);
        machine.env.erase("KORVALDEN_BLOCK");
        RunResult refused = machine.run(kMain, "x<F7>P x<Ctrl-S>");
        EXPECT_TRUE(crash_points::shows(refused, c.shown)) << refused.last().text_block();
        EXPECT_EQ(machine.read(kChk), chk);
        EXPECT_EQ(machine.read(kKey), c.key);
        EXPECT_EQ(machine.read(kRun), c.run);
        EXPECT_EQ(machine.read(kYtd), ytd);
    }
}

// A working file short of an employee's record would lose the employee when the close makes
// the masters from it: the run refuses before anything is written.
TEST_F(BatchRun, AShortWorkingFileIsRefusedBeforeAnythingIsWritten) {
    prepare();
    for (std::size_t cut : {3u * 281, 7u * 281 - 1, 0u}) {
        SCOPED_TRACE(cut);
        const std::string wrk = wrk_before.substr(0, cut);
        machine.write(kWrk, wrk);
        RunResult refused = run(kToRun + "<F7><F7>P x<Ctrl-S>");
        EXPECT_TRUE(crash_points::shows(refused, "THE RUN CANNOT CLOSE"))
            << refused.dumps[refused.dumps.size() - 2].text_block();
        EXPECT_FALSE(machine.exists(kRun));
        EXPECT_FALSE(machine.exists(kChk));
        EXPECT_EQ(machine.read(kWrk), wrk);
        EXPECT_EQ(machine.read(kPay), pay_before);
        EXPECT_EQ(machine.read(kYtd), std::string(7 * 458, ' '));
    }
}

}  // namespace

namespace {

// While a run is unfinished, the work that would change what it prints waits: each of those
// master menu items says so and changes nothing; F7 there goes on to finish the run.
TEST_F(BatchRun, WorkThatWouldChangeAnUnfinishedRunIsRefused) {
    prepare();
    machine.env["KORVALDEN_BATCHRUN_STOP"] = "recorded:3";
    run(kToRun + "<F7><F7>P", 128 + 9);
    machine.env.erase("KORVALDEN_BATCHRUN_STOP");
    const std::string pay = machine.read(kPay), bak = machine.read(kBak), chk = machine.read(kChk);
    // The master menu items: pre-pay, enter, modify and delete payroll data, void a check.
    const char* items[] = {"<Down><Down>", "<Down><Down><Down>", "<Down><Down><Down><Down>",
                           "<Down><Down><Down><Down><Down><Down>",
                           "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                           "<Down><Down>"};
    for (const char* item : items) {
        SCOPED_TRACE(item);
        block.function_code = 11;  // the run left for later: the master menu
        RunResult refused = run(std::string(item) + "<Enter><dump><F4><Ctrl-S>");
        EXPECT_TRUE(crash_points::shows(refused, "FINISH THE PAYROLL RUN FIRST"))
            << refused.last().text_block();
        EXPECT_EQ(machine.read(kPay), pay);
        EXPECT_EQ(machine.read(kBak), bak);
        EXPECT_EQ(machine.read(kChk), chk);
    }
    // F7 goes on to the run, which finishes.
    block.function_code = 11;
    RunResult finished = run("<Down><Down><Down><Enter><F7><F7>P x<Ctrl-S>");
    EXPECT_TRUE(crash_points::shows(finished, "The payroll run is complete."))
        << finished.last().text_block();
    EXPECT_FALSE(machine.exists(kRun));
}

}  // namespace

namespace {

std::string host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every PDF of a shell pattern as pdftotext -layout reads it, "" when there is none.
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

// The run summary after the last check: a page of its own (a form feed first), condensed print
// around its lines wider than 80 columns, every column on its PDF; and, when the checks and the
// summary go to one printer, a prompt to put plain paper in before it prints.
struct SummaryCase {
    const char* name;
    const char* check_printer;
    bool shared_file;  // LPT1 and LPT2 both set to one file
    bool one_printer;
    bool dos_file = false;  // both printers the one file C:\OUT.TXT of DRIVE.FL
};

class BatchRunSummary : public BatchRun, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(BatchRunSummary, TheSummaryStartsAPageOfItsOwnCondensedAndWhole) {
    const SummaryCase& c = GetParam();
    block.check_printer = c.check_printer;
    block.condensed_print = "\x0f";
    block.normal_print = "\x12";
    const std::string shared = machine.root() + "/printer.txt";
    if (c.shared_file) {
        machine.env["KORVALDEN_LPT1"] = shared;
        machine.env["KORVALDEN_LPT2"] = shared;
    }
    if (c.dos_file) block.check_printer = block.register_printer = "C:\\OUT.TXT";
    prepare();
    // The dump comes at the first key wait after the checks: the prompt, or the closing screen.
    RunResult result = run(kToRun + "<F7><F7>P<dump>" + (c.one_printer ? " " : "") + " x<Ctrl-S>");
    const std::vector<scenario::ScreenDump> dumps = result.script_dumps();
    ASSERT_FALSE(dumps.empty());
    const scenario::ScreenDump& after_checks = dumps.back();
    EXPECT_EQ(after_checks.contains("Put plain paper in the printer for the run summary, then "
                                    "press any key..."),
              c.one_printer)
        << after_checks.text_block();
    if (c.one_printer) {
        EXPECT_NE(after_checks.text(25, 1, 80).find("Put plain paper"), std::string::npos);
        EXPECT_TRUE(crash_points::shows(result, "The payroll run is complete."));
    }

    // A printer file made anew for the summary would lose the checks' text before it.
    const std::string register_text = c.dos_file      ? machine.read("C:\\OUT.TXT")
                                      : c.shared_file ? host_file(shared)
                                                      : machine.printer();
    const std::size_t title = register_text.find("PAYROLL RUN SUMMARY");
    ASSERT_NE(title, std::string::npos) << register_text;
    ASSERT_GE(title, 2u);
    EXPECT_EQ(register_text.substr(title - 2, 2), "\f\x0f");
    if (c.one_printer) {
        // Straight after the last check's 42 lines.
        const std::string checks = register_text.substr(0, title - 2);
        EXPECT_EQ(checks.substr(0, joined(kFirstStub).size()), joined(kFirstStub));
        std::size_t lines = 0;
        for (std::size_t p = checks.find("\r\n"); p != std::string::npos;
             p = checks.find("\r\n", p + 2))
            ++lines;
        EXPECT_EQ(lines, 7u * 42);
    } else {
        EXPECT_EQ(title, 2u);
    }
    const std::string summary = register_text.substr(title);
    ASSERT_GE(summary.size(), 2u);
    EXPECT_EQ(summary.substr(summary.size() - 2), "\x12\f");
    const std::size_t heads = summary.find("CHECK  EMP#");
    ASSERT_NE(heads, std::string::npos);
    EXPECT_GT(summary.find("\r\n", heads) - heads, 80u);  // the reason for condensed print
    EXPECT_EQ(summary.find('\x0f'), std::string::npos);   // once, before the title
    EXPECT_EQ(summary.find('\x12'), summary.size() - 2);

    // Its PDF holds every column of every line: the heads and the last amount of each check.
    const std::string pdf = pdf_text(machine.root() + "/PDF/BATCHRUN-RUN-SUMMARY-*.pdf");
    ASSERT_NE(pdf.find("PAYROLL RUN SUMMARY"), std::string::npos) << pdf;
    for (const char* head :
         {"GROSS", "FED TAX", "FICA", "STATE TAX", "SDI", "TIPS/MEALS", "DEDUCTIONS", "NET PAY"})
        EXPECT_NE(pdf.find(head), std::string::npos) << head << "\n" << pdf;
    for (std::size_t at = summary.find("\r\n00124"); at != std::string::npos;
         at = summary.find("\r\n001", at + 2)) {
        const std::size_t end = summary.find("\r\n", at + 2);
        const std::string line = summary.substr(at + 2, end - at - 2);
        const std::string net = line.substr(line.find_last_of(' ') + 1);
        const std::size_t in_pdf = pdf.find(line.substr(0, 5));
        ASSERT_NE(in_pdf, std::string::npos) << line;
        EXPECT_NE(pdf.substr(in_pdf, pdf.find('\n', in_pdf) - in_pdf).find(net), std::string::npos)
            << line << "\n"
            << pdf;
    }
    EXPECT_EQ(pdf.find("TOTALS"), pdf.rfind("TOTALS"));
}

INSTANTIATE_TEST_SUITE_P(Printers, BatchRunSummary,
                         ::testing::Values(SummaryCase{"TwoPrinters", "LPT2:", false, false},
                                           SummaryCase{"OneDevice", "LPT1:", false, true},
                                           SummaryCase{"TwoDevicesToOneFile", "LPT2:", true, true},
                                           SummaryCase{"OneFileOfTheConfiguration", "LPT2:", false,
                                                       true, true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace

namespace {

// The screen while checks print: BATCHRUN shows it before each form, never waiting for a key to
// do so (each refresh is a dump of its own here), and a run of more than 100 checks shows a
// progress bar with the checks printed and their net pay.
std::vector<scenario::ScreenDump> refreshes_of(const RunResult& result) {
    std::vector<scenario::ScreenDump> refreshes;
    for (const scenario::ScreenDump& d : result.dumps)
        if (d.program == "BATCHRUN" && d.label.starts_with("refresh ")) refreshes.push_back(d);
    return refreshes;
}

std::string dollars_text(long long cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(cents) / 100);
    return text;
}

TEST_F(BatchRun, EachCheckIsShownBeforeItPrints) {
    prepare();
    machine.env["KORVALDEN_LOG_REFRESHES"] = "1";
    const RunResult result = run_payroll();
    const std::vector<scenario::ScreenDump> refreshes = refreshes_of(result);
    ASSERT_GE(refreshes.size(), 7u);
    for (int k = 1; k <= 7; ++k) {
        const std::string shown = "(" + std::to_string(k) + " of 7)";
        const auto at = std::find_if(refreshes.begin(), refreshes.end(),
                                     [&](const auto& d) { return d.trimmed(20).ends_with(shown); });
        ASSERT_NE(at, refreshes.end()) << shown;
        // A short run has no progress bar.
        EXPECT_EQ(at->trimmed(21), "") << at->text_block();
        EXPECT_EQ(at->trimmed(22), "") << at->text_block();
    }
}

// ROSTERLS: the check register's status message is shown before the register prints.
TEST_F(BatchRun, TheCheckRegisterIsShownBeforeItPrints) {
    prepare();
    run_payroll();
    machine.install_recorder("C:\\PAY89", "1989TALY");
    common::CommonBlock register_block = block;
    register_block.function_code = 4;
    register_block.period_from = "06-01-89";
    register_block.period_to = "06-30-89";
    machine.give_block(register_block);
    machine.env["KORVALDEN_LOG_REFRESHES"] = "1";
    const RunResult listed = machine.run("C:\\PAY89\\ROSTERLS", "x");
    ASSERT_EQ(listed.exit_status, 0) << listed.error_output;
    const bool shown = std::any_of(listed.dumps.begin(), listed.dumps.end(), [](const auto& d) {
        return d.program == "ROSTERLS" && d.label.starts_with("refresh ") &&
               d.contains("PRINTING CHECK REGISTER, PLEASE WAIT...");
    });
    EXPECT_TRUE(shown);
    EXPECT_NE(machine.printer("LPT1").find("00130"), std::string::npos);
}

// A company of `count` employees, each with an entry accepted at a gross of 100 + n dollars
// (10 + n / 10 hours) and nothing withheld (the net is the gross), and the block that asks
// BATCHRUN for the run.
common::CommonBlock long_payroll(Machine& machine, int count) {
    std::string emp, pay;
    for (int n = 1; n <= count; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", n);
        emp += employee(weekly(number, "EMPLOYEE"));
        common::Record entry(common::pay::layout());
        entry.set_text(common::pay::employee_number, number);
        char hours[32];  // at 10.00 an hour: a gross of 100 + n
        std::snprintf(hours, sizeof hours, "%6.2f", 10 + n / 10.0);
        entry.set_text(common::pay::entry_field(common::entry::reg_hours_1), hours);
        for (std::size_t field :
             {common::pay::gross, common::pay::federal_tax, common::pay::fica,
              common::pay::state_tax, common::pay::sdi, common::pay::deduction_1,
              common::pay::deduction_2, common::pay::deduction_3, common::pay::deduction_4})
            entry.set_single(field, 0);
        entry.set_single(common::pay::gross, static_cast<float>(100 + n));
        pay += entry.bytes();
    }
    const auto size = static_cast<std::size_t>(count);
    machine.write(kEmp, emp);
    machine.write(kWrk, emp);
    machine.write(kYtd, std::string(size * 458, ' '));
    machine.write(kBak, std::string(size * 458, ' '));
    machine.write(kPay, pay);
    machine.write(kPnd, "PAYROLL PREPARED, NOT YET RUN\r\n");
    const std::string counted = pad(" " + std::to_string(count), 6);
    machine.write(kKey, counted + counted + pad(counted, 12) + pad("", 24));
    common::CommonBlock asked = scenario::loaded_block();
    asked.company_name = pad("DEMO", 35);
    asked.stub_mode = "C";
    asked.period_from = "06-15-1989";
    asked.period_to = "06-15-1989";
    asked.check_number = "00001";
    return asked;
}

// The net of the first k checks of long_payroll, in cents.
long long nets_through(int k) {
    return 100LL * (100LL * k + static_cast<long long>(k) * (k + 1) / 2);
}

TEST(BatchRunProgress, ALongRunShowsABarWithTheChecksPrintedAndTheirNetPay) {
    constexpr int kChecks = 120;
    Machine machine;
    machine.install_standard();
    machine.give_block(long_payroll(machine, kChecks));
    machine.env["KORVALDEN_LOG_REFRESHES"] = "1";
    const RunResult result = machine.run("C:\\PAY89\\BATCHRUN", "<F7>P x<Ctrl-S>");
    ASSERT_EQ(result.exit_status, 0) << result.error_output << result.last().text_block();
    EXPECT_EQ(machine.read(kChk).size(), kChecks * 94u);

    // Every refresh came before the run ended, at least one for each check.
    const std::vector<scenario::ScreenDump> refreshes = refreshes_of(result);
    ASSERT_GE(refreshes.size(), static_cast<std::size_t>(kChecks));
    const std::string total = " of " + std::to_string(kChecks);
    for (int k = 1; k <= kChecks; ++k) {
        const std::string shown = "(" + std::to_string(k) + total + ")";
        const auto at = std::find_if(refreshes.begin(), refreshes.end(),
                                     [&](const auto& d) { return d.trimmed(20).ends_with(shown); });
        ASSERT_NE(at, refreshes.end()) << shown;
        // The checks before this one are printed, with the net pay they carry.
        EXPECT_EQ(at->trimmed(21), "    Checks printed: " + std::to_string(k - 1) + total +
                                       "   Net pay so far: " + dollars_text(nets_through(k - 1)))
            << at->text_block();
        const std::string bar = at->text(22, 5, 60);
        const auto filled = static_cast<std::size_t>((k - 1) * 60 / kChecks);
        EXPECT_EQ(bar, std::string(filled, '\xDB') + std::string(60 - filled, '\xB0')) << k;
    }
    // The last check printed: the whole run, its net pay the register's.
    const auto done = std::find_if(refreshes.begin(), refreshes.end(), [&](const auto& d) {
        return d.trimmed(21).ends_with("Checks printed: 120 of 120   Net pay so far: " +
                                       dollars_text(nets_through(kChecks)));
    });
    ASSERT_NE(done, refreshes.end());
    EXPECT_EQ(done->text(22, 5, 60), std::string(60, '\xDB'));
    long long register_net = 0;
    const std::string chk = machine.read(kChk);
    for (std::size_t i = 0; i < kChecks; ++i) register_net += cents(single_at(chk, i * 94 + 52));
    EXPECT_EQ(register_net, nets_through(kChecks));
}

// Resumed, a long run counts the checks it printed before it stopped.
TEST(BatchRunProgress, AResumedRunCountsTheChecksPrintedBeforeTheStop) {
    constexpr int kChecks = 110;
    Machine machine;
    machine.install_standard();
    const common::CommonBlock asked = long_payroll(machine, kChecks);
    machine.give_block(asked);
    machine.env["KORVALDEN_BATCHRUN_STOP"] = "recorded:40";
    ASSERT_EQ(machine.run("C:\\PAY89\\BATCHRUN", "<F7>P").exit_status, 128 + 9);
    machine.env.erase("KORVALDEN_BATCHRUN_STOP");
    machine.env["KORVALDEN_LOG_REFRESHES"] = "1";
    machine.give_block(asked);
    const RunResult result = machine.run("C:\\PAY89\\BATCHRUN", "<F7>P x<Ctrl-S>");
    ASSERT_EQ(result.exit_status, 0) << result.error_output << result.last().text_block();
    const std::vector<scenario::ScreenDump> refreshes = refreshes_of(result);
    const auto first = std::find_if(refreshes.begin(), refreshes.end(), [](const auto& d) {
        return d.trimmed(20).ends_with("(41 of 110)");
    });
    ASSERT_NE(first, refreshes.end());
    EXPECT_EQ(first->trimmed(21),
              "    Checks printed: 40 of 110   Net pay so far: " + dollars_text(nets_through(40)));
}

}  // namespace

namespace {

// A run killed while its third check printed: the PDF of the checks printed before it never
// closed. The run started again makes their pages again from what it recorded: on a `pdf:`
// device as the checks themselves, on a paper printer as a PDF of copies marked so (never
// negotiable); either way every check of the register is on a readable PDF, and the resume
// screen says where.
class BatchRunPdf : public BatchRun, public ::testing::WithParamInterface<bool> {};

TEST_P(BatchRunPdf, AKilledRunsChecksAreAllOnAReadablePdfAfterTheRestart) {
    {
        const bool pdf_device = GetParam();
        if (pdf_device) machine.env["KORVALDEN_LPT2"] = "pdf:";
        prepare();
        machine.env["KORVALDEN_BATCHRUN_STOP"] = "printed:3";
        run(kToRun + "<F7><F7>P", 128 + 9);
        machine.env.erase("KORVALDEN_BATCHRUN_STOP");
        machine.env.erase("KORVALDEN_BLOCK");
        RunResult restarted = machine.run(kMain, "x<dump><F7>P x<Ctrl-S>");
        ASSERT_EQ(restarted.exit_status, 0) << restarted.last().text_block();
        const scenario::ScreenDump resume = restarted.script_dumps().at(0);
        EXPECT_TRUE(resume.contains("CHECKS' PDF IN ")) << resume.text_block();
        EXPECT_TRUE(resume.contains("(2 MADE AGAIN)")) << resume.text_block();

        const std::string folder = machine.root() + "/PDF/";
        const std::string checks = pdf_text(folder + "BATCHRUN-CHECKS-*.pdf");
        const std::string copies = pdf_text(folder + "BATCHRUN-CHECKS-COPY-*.pdf");
        const std::string chk = machine.read(kChk);
        for (std::size_t at = 0; at + 94 <= chk.size(); at += 94) {
            if (chk[at + 56] == 'Y') continue;  // the spoiled form
            const std::string number = chk.substr(at + 67, 5);
            EXPECT_NE(checks.find("CHECK NUMBER: " + number), std::string::npos) << number;
        }
        // The two checks printed before the stop: made again.
        for (const char* number : {"00124", "00125"}) {
            if (pdf_device) {
                EXPECT_EQ(copies.find(number), std::string::npos);
            } else {
                EXPECT_NE(copies.find(std::string("COPY OF CHECK ") + number), std::string::npos)
                    << copies;
            }
        }
        if (!pdf_device) {
            EXPECT_NE(copies.find("COPY - NOT NEGOTIABLE"), std::string::npos);
            EXPECT_EQ(copies.find("DOLLARS AND"), std::string::npos);  // no amount in words
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, BatchRunPdf, ::testing::Values(true, false),
                         [](const auto& c) { return c.param ? "PdfDevice" : "PaperPrinter"; });

}  // namespace

namespace {

// The year's figures and the checks behind them agree through the real programs: a payroll
// run, a pre-paid check, a void of a run check, each followed by "Verify the books", which
// finds the books in balance every time.
TEST_F(BatchRun, TheBooksBalanceAfterARunAPrePaidCheckAndAVoid) {
    prepare();
    run(kToRun + "<F7><F7>P x<Ctrl-S>");
    auto verify = [&](const char* after) {
        SCOPED_TRACE(after);
        machine.env.erase("KORVALDEN_BLOCK");
        RunResult checked = machine.run("C:\\PAY89\\QTRBOOKS", "x x x", "C:\\PAY89", {"VERIFY"});
        EXPECT_EQ(checked.exit_status, 0) << checked.error_output << checked.last().text_block()
                                          << machine.read("C:\\EXPORT\\VERIFY.CSV");
    };
    verify("the run");
    // A termination check for employee 0001: 40 hours.
    run("<Down><Down><Enter>1<Enter>40<Enter><Down><Down><Down><Down><Down><Down><Down><Down>"
        "<Down><Down><Down><Down><Down><Down><Down><Down>T<F7>P<F4><Ctrl-S>");
    ASSERT_EQ(machine.read(kChk).size(), 8u * 94);  // the pre-paid check recorded
    verify("a pre-paid check");
    // The second check of the run voided.
    run("<Ctrl-V>2<Enter>YN<F4><Ctrl-S>");
    ASSERT_EQ(machine.read(kChk).substr(94 + 56, 1), "Y");
    verify("a void");
    EXPECT_NE(machine.read("C:\\EXPORT\\VERIFY.CSV").find("LEDGER: LINE "), std::string::npos);

    // A line taken out of the ledger: the books no longer prove themselves, and VERIFY says so.
    std::string ledger = machine.read("C:\\PAY89\\000001.LDG");
    const std::size_t second = ledger.find("\r\n") + 2;
    const std::size_t third = ledger.find("\r\n", second) + 2;
    ASSERT_LT(third, ledger.size());
    ledger.erase(second, third - second);
    machine.write("C:\\PAY89\\000001.LDG", ledger);
    machine.env.erase("KORVALDEN_BLOCK");
    RunResult broken = machine.run("C:\\PAY89\\QTRBOOKS", "x x x", "C:\\PAY89", {"VERIFY"});
    EXPECT_EQ(broken.exit_status, 2) << broken.last().text_block();
    EXPECT_NE(machine.read("C:\\EXPORT\\VERIFY.CSV").find("000001.LDG"), std::string::npos)
        << machine.read("C:\\EXPORT\\VERIFY.CSV");
}

}  // namespace

namespace {

// Entries accepted in June and paid by a run dated in July: the checks belong to the third
// quarter, where the run's close moves their postings, and the books still balance.
TEST_F(BatchRun, ChecksDatedInTheNextQuarterArePostedThere) {
    prepare();
    run(kToRun + "0703<F7><F7>P x<Ctrl-S>");  // month and day fields advance when full
    const std::string chk = machine.read(kChk);
    ASSERT_EQ(chk.size(), 7u * 94);
    EXPECT_EQ(chk.substr(0, 8), "07-03-89");
    const common::Record ytd(common::ytd::layout(), machine.read(kYtd).substr(0, 458));
    EXPECT_EQ(common::ytd::money(ytd, common::ytd::Money::gross, 2), 0);
    EXPECT_GT(common::ytd::money(ytd, common::ytd::Money::gross, 3), 0);
    EXPECT_EQ(common::ytd::money(ytd, common::ytd::Money::gross, 3),
              common::ytd::money(ytd, common::ytd::Money::gross, 5));
    EXPECT_EQ(common::ytd::weeks(ytd, 3), 1);
    machine.env.erase("KORVALDEN_BLOCK");
    RunResult checked = machine.run("C:\\PAY89\\QTRBOOKS", "x x x", "C:\\PAY89", {"VERIFY"});
    EXPECT_EQ(checked.exit_status, 0)
        << checked.last().text_block() << machine.read("C:\\EXPORT\\VERIFY.CSV");
}

}  // namespace
namespace {

// The five amounts of a TOTALS line (the summary's and the preview's have other columns).
std::vector<std::string> amounts_in(const std::string& printout, const std::string& title) {
    const std::size_t start = printout.find(title);
    const std::size_t at = printout.find("TOTALS", start);
    std::vector<std::string> words;
    if (start == std::string::npos || at == std::string::npos) return words;
    std::string line = printout.substr(at, printout.find("\r\n", at) - at);
    for (std::size_t p = 0; (p = line.find_first_not_of(' ', p)) != std::string::npos;) {
        const std::size_t end = line.find(' ', p);
        words.push_back(line.substr(p, end - p));
        p = end;
    }
    return words;
}

// F2 on BATCHRUN's opening screen: the plan's checks, totals and forms before anything prints;
// F7 there prints it on the register printer, F4 goes back and F7 runs the payroll as without
// it. The preview's totals are the run summary's.
TEST_F(BatchRun, ThePreviewShowsAndPrintsThePlanAndItsTotalsAreTheSummarys) {
    prepare();
    RunResult result = run(kToRun + "<F7><F2><dump><F7><dump><F4><dump><F7>P x<Ctrl-S>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const scenario::ScreenDump& shown = dumps[0];
    EXPECT_TRUE(shown.contains("PAYROLL RUN PREVIEW")) << shown.text_block();
    const char* order[] = {"0001", "0002", "0004", "0005", "0006", "0003", "0007"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(shown.text(6 + i, 2, 11), "00" + std::to_string(124 + i) + " " + order[i] + " ");
    EXPECT_EQ(shown.text(6, 2, 78),
              "00124 0001 JOHN ONE         475.00     126.53       0.00      10.00     338.47");
    EXPECT_EQ(shown.trimmed(23),
              " CHECK FORMS: 7 (STUB AND CHECK), NUMBERS 00124 TO 00130 + ALIGNMENT FORMS");
    EXPECT_TRUE(dumps[1].contains("THE PREVIEW WAS PRINTED ON THE REGISTER PRINTER"));
    EXPECT_TRUE(dumps[2].contains("PRINT PAYROLL CHECKS")) << dumps[2].text_block();

    // The checks printed as ever: the first stub and check on the check printer.
    EXPECT_EQ(files().printout.substr(0, joined(kFirstStub).size()), joined(kFirstStub));
    // On the register printer the preview, then the run summary: the same totals.
    const std::string register_printout = machine.printer("LPT1");
    ASSERT_LT(register_printout.find("PAYROLL RUN PREVIEW"),
              register_printout.find("PAYROLL RUN SUMMARY"));
    const std::vector<std::string> preview = amounts_in(register_printout, "PAYROLL RUN PREVIEW");
    const std::vector<std::string> summary = amounts_in(register_printout, "PAYROLL RUN SUMMARY");
    // Preview: TOTALS 7 CHECKS gross taxes tips/meals deductions net; summary: TOTALS gross
    // federal FICA state SDI tips/meals deductions net.
    ASSERT_EQ(preview.size(), 8u) << register_printout;
    ASSERT_EQ(summary.size(), 9u) << register_printout;
    EXPECT_EQ(preview[3], summary[1]);  // gross
    EXPECT_EQ(preview[5], summary[6]);  // tips and meals
    EXPECT_EQ(preview[6], summary[7]);  // deductions
    EXPECT_EQ(preview[7], summary[8]);  // net
    EXPECT_EQ(preview[7], "2799.83");
    auto cents_of = [](const std::string& amount) { return std::llround(std::stod(amount) * 100); };
    EXPECT_EQ(cents_of(preview[4]), cents_of(summary[2]) + cents_of(summary[3]) +
                                        cents_of(summary[4]) + cents_of(summary[5]));
    const std::size_t taxes = register_printout.find("  TAXES: FEDERAL");
    ASSERT_NE(taxes, std::string::npos);
    EXPECT_EQ(register_printout.substr(taxes, 74), "  TAXES: FEDERAL     " + summary[2] +
                                                       "  FICA    " + summary[3] + "  STATE    " +
                                                       summary[4] + "  SDI    " + summary[5]);
}

}  // namespace

namespace {

constexpr const char* kCmp = "C:\\PAY89\\000001.CMP";
// From the misc reports menu (function code 10) to "Reprint a check"; back to the master menu.
const std::string kToReprint = "<Down><Down><Down><Down><Down><Enter>";
const std::string kReprintBack = "<F4><Up><Enter>";

// The lines of a printout, CR LF ended.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Forms of a stub above a check (42 lines each) as their copies print: the amount in words of
// each check gives way to the copy words, every other byte stays.
std::string as_copies(const std::string& forms) {
    std::vector<std::string> lines = lines_of(forms);
    EXPECT_EQ(lines.size() % 42, 0u);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 42 == 33) {
            EXPECT_TRUE(lines[i].ends_with("/100 CENTS")) << lines[i];
            lines[i] = "    COPY - NOT NEGOTIABLE";
        }
        out += lines[i] + "\r\n";
    }
    return out;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

common::companion::Companion companion_at(const Machine& machine, std::int64_t voucher) {
    return common::companion::decode(
        machine.read(kCmp).substr(static_cast<std::size_t>(voucher - 1) * 128, 128));
}

class Reissue : public BatchRun {
  protected:
    // "QTRBOOKS VERIFY": the books in balance.
    void expect_in_balance() {
        machine.env.erase("KORVALDEN_BLOCK");
        RunResult checked = machine.run("C:\\PAY89\\QTRBOOKS", "x x x", "C:\\PAY89", {"VERIFY"});
        EXPECT_EQ(checked.exit_status, 0)
            << checked.last().text_block() << machine.read("C:\\EXPORT\\VERIFY.CSV");
        books::expect_books_agree(machine, "C:\\PAY89");
    }
    RunResult reprint(const std::string& keys) {
        common::CommonBlock misc = block;
        misc.function_code = common::code::main::kMiscReports;
        machine.give_block(misc);
        RunResult result = machine.run(kMain, kToReprint + keys + kReprintBack + "<Ctrl-S>");
        EXPECT_EQ(result.exit_status, 0) << result.error_output;
        return result;
    }
};

// The run's checks printed again through "Reprint a check", vouchers 1 to 8 (the whole run, an
// alignment form first, so that every check printed one number on): byte for byte as the run
// printed them but for the amount in words, on paper and in the PDF; the alignment form, void,
// is not copied; each copy is recorded in the reprint log and the ledger, and the books still
// balance.
TEST_F(Reissue, TheChecksOfARunPrintAgainAsCopiesByteForByte) {
    prepare();
    run(kToRun + "<F7><F7>xP x<Ctrl-S>");
    const std::string printed = machine.printer("LPT2");
    ASSERT_EQ(lines_of(printed).size(), 8u * 42);
    ASSERT_NE(printed.find("CHECK NUMBER: 00125"), std::string::npos);  // after the alignment

    RunResult result = reprint("1-8<Enter><dump>Y<dump>");
    auto dumps = result.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0].trimmed(16), "    VOUCHERS 1 TO 8: 7 CHECKS TO COPY")
        << dumps[0].text_block();
    EXPECT_EQ(dumps[0].trimmed(17),
              "    NOT COPIED: 1 FORM RECORDED VOID, 0 CHECKS WITHOUT A KEPT FORM");
    EXPECT_TRUE(dumps[0].contains("PRINT A COPY OF 7 CHECKS (Y/N)?..."));
    EXPECT_TRUE(dumps[1].contains("7 COPIES PRINTED")) << dumps[1].text_block();
    const std::string copies = machine.printer("LPT2").substr(printed.size());
    std::size_t alignment = 0;
    for (int i = 0; i < 42; ++i) alignment = printed.find("\r\n", alignment) + 2;
    EXPECT_EQ(copies, as_copies(printed.substr(alignment)));

    const std::string pdf = pdf_text(machine.root() + "/PDF/AMENDRUN-CHECKS-REPRINT-*.pdf");
    EXPECT_EQ(count_of(pdf, "COPY - NOT NEGOTIABLE"), 7u) << pdf;
    EXPECT_EQ(pdf.find("DOLLARS AND"), std::string::npos);
    for (const char* number : {"00125", "00128", "00131"})
        EXPECT_NE(pdf.find(std::string("CHECK NUMBER: ") + number), std::string::npos) << number;

    const std::vector<std::string> log = lines_of(machine.read("C:\\PAY89\\000001.RPR"));
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0], "REPRINT|06-15-1989|10:30:00|000002|00125|0001");
    EXPECT_EQ(log[6], "REPRINT|06-15-1989|10:30:00|000008|00131|0007");
    EXPECT_EQ(count_of(machine.read("C:\\PAY89\\000001.LDG"), "|REPRINT CHECK 00"), 7u);
    expect_in_balance();
}

// A run check voided in the next quarter and reissued through the real programs: the new check
// prints on the next number dated today, the register holds both, .YTD and .BAK have the old
// check out of its quarter and the new one in the quarter of its date, the two name each other
// on the screens, after the check register's totals and in REISSUE.CSV, a copy of the reissue
// prints byte for byte, and "Verify the books" finds them in balance.
TEST_F(Reissue, AVoidedCheckReissuedInTheNextQuarterIsPostedThereAndTheBooksBalance) {
    prepare();
    run_payroll();
    const std::string before = machine.read(kChk);
    const std::string ytd_before = machine.read(kYtd).substr(458, 458);
    const std::string printed_before = machine.printer("LPT2");
    const common::companion::Companion voided_before = companion_at(machine, 2);
    machine.env["KORVALDEN_DATE"] = "07-05-1989";

    RunResult voided = run("<Ctrl-V>2<Enter>Y<dump>Y<dump>P<dump><F4><Ctrl-S>");
    auto dumps = voided.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_TRUE(dumps[0].contains("CHECK 00125 VOIDED")) << dumps[0].text_block();
    EXPECT_TRUE(dumps[0].contains("REISSUE IT AS CHECK 00131 DATED TODAY (Y/N)?..."));
    EXPECT_TRUE(dumps[1].contains("Press any key to align checks, then 'P' to print checks..."))
        << dumps[1].text_block();
    EXPECT_TRUE(dumps[2].contains("CHECK 00125 VOIDED AND REISSUED AS 00131"))
        << dumps[2].text_block();

    // The register: the old check void, the reissue at voucher 8 with the same figures.
    const std::string chk = machine.read(kChk);
    ASSERT_EQ(chk.size(), 8u * 94);
    std::string old_record = before.substr(94, 94);
    old_record[56] = 'Y';
    EXPECT_EQ(chk.substr(94, 94), old_record);
    std::string reissue = before.substr(94, 94);
    reissue.replace(0, 8, "07-05-89");
    reissue.replace(67, 5, "00131");
    EXPECT_EQ(chk.substr(7 * 94), reissue);
    EXPECT_EQ(machine.read(kKey).substr(36, 12), pad(" 8", 6) + pad("00131", 6));
    // Its stub and check printed at once, dated today.
    const std::string paper = machine.printer("LPT2").substr(printed_before.size());
    ASSERT_EQ(lines_of(paper).size(), 42u);
    EXPECT_NE(paper.find("CHECK NUMBER: 00131"), std::string::npos) << paper;
    EXPECT_NE(paper.find("CHECK DATE: 07-05-1989"), std::string::npos);
    EXPECT_NE(paper.find("07-05-1989          ******$"), std::string::npos);

    // The companion records name each other; the reissue carries the posting of the old one.
    const common::companion::Companion old_companion = companion_at(machine, 2);
    const common::companion::Companion new_companion = companion_at(machine, 8);
    EXPECT_EQ(old_companion.reissued_as, 8);
    EXPECT_EQ(old_companion.void_quarter, 2);
    EXPECT_EQ(new_companion.source, common::companion::Source::kReissue);
    EXPECT_EQ(new_companion.reissue_of, 2);
    EXPECT_EQ(new_companion.quarter, 3);
    EXPECT_EQ(new_companion.futa_cents, voided_before.futa_cents);
    EXPECT_EQ(new_companion.sui_cents, voided_before.sui_cents);
    EXPECT_EQ(new_companion.weeks, voided_before.weeks);
    EXPECT_EQ(new_companion.period_ending, voided_before.period_ending);
    EXPECT_GE(new_companion.form_place, 0);

    // Employee 0002: the check out of quarter 2, in quarter 3, the year as before.
    using common::ytd::Money;
    const common::Record was(common::ytd::layout(), ytd_before);
    const common::Record now(common::ytd::layout(), machine.read(kYtd).substr(458, 458));
    for (Money group : {Money::gross, Money::federal_tax, Money::fica, Money::futa_wages}) {
        SCOPED_TRACE(static_cast<int>(group));
        const long long paid = cents(common::ytd::money(was, group, 2));
        EXPECT_GT(paid, 0);
        EXPECT_EQ(cents(common::ytd::money(now, group, 2)), 0);
        EXPECT_EQ(cents(common::ytd::money(now, group, 3)), paid);
        EXPECT_EQ(cents(common::ytd::money(now, group, 5)), paid);
    }
    EXPECT_EQ(common::ytd::weeks(now, 2), 0);
    EXPECT_EQ(common::ytd::weeks(now, 3), 1);
    EXPECT_EQ(machine.read(kBak).substr(458, 458), machine.read(kYtd).substr(458, 458));
    expect_in_balance();

    // Where the checks are shown, each names the other; a copy of the reissue is its print.
    RunResult shown = reprint("2<Enter><dump>N00131<Enter><dump>Y<dump>");
    auto screens = shown.script_dumps();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].trimmed(20), "    REISSUED AS 00131") << screens[0].text_block();
    EXPECT_EQ(screens[0].trimmed(19), "    THIS CHECK IS VOID");
    EXPECT_EQ(screens[1].trimmed(20), "    REISSUE OF 00125") << screens[1].text_block();
    const std::string all = machine.printer("LPT2");
    EXPECT_EQ(all.substr(printed_before.size() + paper.size()), as_copies(paper));

    // The check register: its lines as before, then after its totals the two checks.
    machine.install_recorder("C:\\PAY89", "1989TALY");
    common::CommonBlock register_block = block;
    register_block.function_code = 4;
    register_block.period_from = "01-01-89";
    register_block.period_to = "12-31-89";
    const std::string lpt1_before = machine.printer("LPT1");
    machine.give_block(register_block);
    machine.run("C:\\PAY89\\ROSTERLS", "x");
    const std::string report = machine.printer("LPT1").substr(lpt1_before.size());
    const std::size_t totals = report.find("TOTAL NET PAY:");
    ASSERT_NE(totals, std::string::npos) << report;
    const std::size_t tail = report.find("\r\n", totals) + 2;
    const std::string section =
        "\r\n                         * * * REISSUED CHECKS * * *\r\n\r\n"
        "     CHECK 00125  06-15-89  EMP 0002  REISSUED AS 00131\r\n"
        "     CHECK 00131  07-05-89  EMP 0002  REISSUE OF 00125\r\n";
    EXPECT_EQ(report.substr(tail, section.size()), section) << report.substr(totals);
    // Without the links (no companion records) the same register prints without the section,
    // every other byte the same.
    const std::string companions = machine.read(kCmp);
    std::filesystem::remove(machine.host(kCmp));
    const std::string lpt1_linked = machine.printer("LPT1");
    machine.give_block(register_block);
    machine.run("C:\\PAY89\\ROSTERLS", "x");
    machine.write(kCmp, companions);
    std::string unlinked = report;
    unlinked.erase(tail, section.size());
    EXPECT_EQ(machine.printer("LPT1").substr(lpt1_linked.size()), unlinked);
    EXPECT_EQ(machine.read("C:\\EXPORT\\REISSUE.CSV"),
              "VOIDED CHECK,VOIDED VOUCHER,VOIDED CHECK DATE,EMPLOYEE,NAME,REISSUE CHECK,"
              "REISSUE VOUCHER,REISSUE CHECK DATE,NET PAY\r\nTOTAL,0,,,,,,,0.00\r\n");
    machine.give_block(register_block);
    machine.run("C:\\PAY89\\ROSTERLS", "x");
    const long long net_cents = cents(single_at(reissue, 52));
    const std::string net =
        std::to_string(net_cents / 100) + "." + std::to_string(net_cents % 100 + 100).substr(1);
    EXPECT_EQ(machine.read("C:\\EXPORT\\REISSUE.CSV"),
              "VOIDED CHECK,VOIDED VOUCHER,VOIDED CHECK DATE,EMPLOYEE,NAME,REISSUE CHECK,"
              "REISSUE VOUCHER,REISSUE CHECK DATE,NET PAY\r\n"
              "00125,2,06-15-89,0002,\"TWO, J Q\",00131,8,07-05-89," +
                  net +
                  "\r\n"
                  "TOTAL,1,,,,,,," +
                  net + "\r\n");
}

// The reissue is one write group, recorded once its check has printed: a crash just after any
// of its writes leaves, once 1989TALY has started again, the files as just before it (the void
// done; the reissue, printed, recorded VOID as a form printed but not recorded) or as after it,
// and at every point the register, the year-to-date files and the ledger agree.
TEST_F(Reissue, ACrashAtEachWriteOfTheReissueLeavesItRecordedWholeOrNotAtAll) {
    prepare();
    run_payroll();
    machine.env["KORVALDEN_DATE"] = "07-05-1989";
    auto start = [this](const std::string& keys) {
        return [this, keys](Machine& m) {
            m.give_block(block);
            return m.run(kMain, keys);
        };
    };
    auto consistent = [this](const crash_points::Snapshot& files) {
        crash_points::restore(machine, "C:\\PAY89", files);
        EXPECT_EQ(crash::counter(files.at("000001.KEY"), 4, 0) * 94,
                  static_cast<long>(files.at("000001.CHK").size()));
        expect_in_balance();
    };
    // Taken back, the reissue that printed is recorded VOID: its voucher, counters record 4, a
    // companion record of a form printed but not recorded, the ledger's line for it.
    auto voided = [](const crash_points::Snapshot& before) {
        crash_points::Snapshot files = before;
        std::string& key = files.at("000001.KEY");
        key.replace(36, 12, pad(" 8", 6) + pad("00131", 6));
        std::string record = "07-05-89" + std::string(12 * 4, '\0') + "Y0002      00131" +
                             std::string(3 * 4 + 3 * 2 + 4, '\0');
        files.at("000001.CHK") += record;
        common::companion::Companion c;
        c.source = common::companion::Source::kUnrecorded;
        c.recorded_on = "07-05-1989";
        c.period_ending = "07-05-1989";
        files.at("000001.CMP").resize(7 * 128, ' ');
        files.at("000001.CMP") += common::companion::encode(c);
        // The ledger's next line, chained to its last.
        std::string& ledger = files.at("000001.LDG");
        const std::size_t last = ledger.rfind("\r\n", ledger.size() - 3) + 2;
        const std::string line = ledger.substr(last, ledger.size() - last - 2);
        const std::size_t bar = line.find('|');
        std::string hex;
        for (char ch : record) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[static_cast<unsigned char>(ch) >> 4];
            hex += kDigits[static_cast<unsigned char>(ch) & 15];
        }
        common::ledger::Chain chain(std::stoll(line.substr(0, bar)) + 1,
                                    line.substr(line.size() - 64));
        ledger += chain.line({1989, 7, 5, 10, 30, 0},
                             {"VOID FORM 00131", {"0002"}, {"00131"}, "C8=" + hex});
        return files;
    };
    crash_points::Case reissue{"C:\\PAY89", "REISSUE CHECK 00131 EMPLOYEE 0002",
                               start("<Ctrl-V>2<Enter>YYP<F4><Ctrl-S>"), start(""), consistent};
    reissue.taken_back = voided;
    const crash_points::GroupWrites writes =
        crash_points::crash_at_every_write_of_group(machine, reissue);
    // The journal's header and trailer, .CHK, .YTD, .BAK, counters record 4, the form store, the
    // reissue's companion record and the voided check's, the ledger's line, the journal cleared.
    EXPECT_EQ(writes.last - writes.first + 1, 11);
}

}  // namespace
