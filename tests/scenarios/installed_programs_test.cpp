// The programs as installed (bin/) have no test hooks: neither KORVALDEN_CRASH_AFTER_WRITES nor
// KORVALDEN_BATCHRUN_STOP stops them, while the test build of the same programs (bin-test/,
// what the other scenarios run) is stopped by either, and lists its writes in
// KORVALDEN_WRITE_LOG as the crash setting counts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/crash_check.h"
#include "tests/scenarios/payroll_fixtures.h"

namespace {

using namespace payroll_fixtures;

constexpr const char* kChk = "C:\\PAY89\\000001.CHK";
constexpr const char* kRun = "C:\\PAY89\\000001.RUN";
constexpr const char* kCrashSetting = "KORVALDEN_CRASH_AFTER_WRITES";
constexpr const char* kStopSetting = "KORVALDEN_BATCHRUN_STOP";
constexpr const char* kLogSetting = "KORVALDEN_WRITE_LOG";

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Only the hooks read the settings: a program whose bytes do not name them cannot react to them.
TEST(InstalledPrograms, NoneOfTheEightNamesATestSetting) {
    for (const char* name :
         {"1989TALY", "AMENDRUN", "ROSTERLS", "SETUP", "CONVERT", "BATCHRUN", "QTRBOOKS", "BACK"}) {
        SCOPED_TRACE(name);
        const std::string product = file_bytes(std::string(KORVALDEN_PRODUCT_BIN_DIR) + "/" + name);
        const std::string test = file_bytes(std::string(KORVALDEN_BIN_DIR) + "/" + name);
        ASSERT_FALSE(product.empty());
        ASSERT_FALSE(test.empty());
        for (const char* setting : {kCrashSetting, kStopSetting, kLogSetting}) {
            EXPECT_EQ(product.find(setting), std::string::npos) << setting;
            EXPECT_NE(test.find(setting), std::string::npos) << setting;
        }
    }
}

// One entry typed, then "Run the payroll" handing over to BATCHRUN, which prints the check,
// records it, closes the payroll and hands back to 1989TALY.
class PayrollRun : public PayrollEntry {
  protected:
    void SetUp() override {
        PayrollEntry::SetUp();
        install({weekly_employee("0001", "SMITH")});
        run(kToEnter + "1<Enter>" + kWeeklyKeys + "<F7>x" + kLeaveEntry);
        ASSERT_EQ(machine.read(kPay).size(), 217u);
    }

    RunResult run_payroll(scenario::Build build, const std::map<std::string, std::string>& env) {
        machine.install_programs("C:\\PAY89", build);
        for (const auto& [name, value] : env) machine.env[name] = value;
        machine.give_block(block);
        return machine.run(kMain, kToRun + "<F7><F7>P x<Ctrl-S>");
    }
};

TEST_F(PayrollRun, TheInstalledProgramsIgnoreBothSettingsAndFinishTheRun) {
    RunResult run =
        run_payroll(scenario::Build::kProduct, {{kCrashSetting, "1"}, {kStopSetting, "printed:1"}});
    ASSERT_EQ(run.exit_status, 0) << run.error_output << run.last().text_block();
    EXPECT_EQ(machine.read(kChk).size(), 94u);
    EXPECT_EQ(machine.read(kPay), "");
    EXPECT_FALSE(machine.exists(kRun));
}

// 1989TALY writes nothing before it hands over: the first write is BATCHRUN's.
TEST_F(PayrollRun, TheTestBuildCrashesAtTheFirstWriteOfTheChain) {
    RunResult run = run_payroll(scenario::Build::kTest, {{kCrashSetting, "1"}});
    EXPECT_TRUE(run.find("1989TALY", "hand-over BATCHRUN"));
    EXPECT_EQ(run.exit_status, 137) << run.last().text_block();
    EXPECT_FALSE(machine.exists(kChk));
}

TEST_F(PayrollRun, TheTestBuildKillsItselfAtTheStopPoint) {
    RunResult run = run_payroll(scenario::Build::kTest, {{kStopSetting, "printed:1"}});
    EXPECT_EQ(run.exit_status, 128 + 9) << run.last().text_block();
    EXPECT_TRUE(machine.exists(kRun));
    EXPECT_FALSE(machine.exists(kChk));
}

// The log of a clean run names the writes in the order the crash setting counts them, through
// the hand-over and back: stopped at its last write the chain is stopped, one more and it ends.
TEST_F(PayrollRun, TheTestBuildLogsTheWritesOfTheChainAsTheCrashSettingCountsThem) {
    const std::string log = machine.root() + "/writes.log";
    const crash::Snapshot start = crash::snapshot(machine, "C:\\PAY89");
    // Each run from the same files: a cleared journal left by the set-up is no state, but its
    // length is cut to the new journal's, one write more.
    crash::restore(machine, "C:\\PAY89", start);
    RunResult clean = run_payroll(scenario::Build::kTest, {{kLogSetting, log}});
    ASSERT_EQ(clean.exit_status, 0) << clean.last().text_block();
    const crash::Snapshot done = crash::snapshot(machine, "C:\\PAY89");
    machine.env.erase(kLogSetting);
    std::vector<std::string> writes;
    std::istringstream lines(file_bytes(log));
    for (std::string line; std::getline(lines, line);) writes.push_back(line);
    ASSERT_GT(writes.size(), 5u);
    for (const std::string& write : writes)
        EXPECT_EQ(write.rfind("C:\\PAY89\\000001.", 0), 0u) << write;  // the company's files
    EXPECT_NE(std::find(writes.begin(), writes.end(), "C:\\PAY89\\000001.JNL"), writes.end());

    crash::restore(machine, "C:\\PAY89", start);
    RunResult stopped =
        run_payroll(scenario::Build::kTest, {{kCrashSetting, std::to_string(writes.size())}});
    EXPECT_EQ(stopped.exit_status, 137);
    crash::restore(machine, "C:\\PAY89", start);
    RunResult ended =
        run_payroll(scenario::Build::kTest, {{kCrashSetting, std::to_string(writes.size() + 1)}});
    EXPECT_EQ(ended.exit_status, 0);
    EXPECT_EQ(crash::snapshot(machine, "C:\\PAY89"), done);
}

}  // namespace
