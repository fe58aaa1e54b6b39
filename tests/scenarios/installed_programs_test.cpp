// The programs as installed (bin/) have no test hooks: neither KORVALDEN_CRASH_AFTER_WRITES nor
// KORVALDEN_BATCHRUN_STOP stops them, while the test build of the same programs (bin-test/,
// what the other scenarios run) is stopped by either.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/scenarios/payroll_fixtures.h"

namespace {

using namespace payroll_fixtures;

constexpr const char* kChk = "C:\\PAY89\\000001.CHK";
constexpr const char* kRun = "C:\\PAY89\\000001.RUN";
constexpr const char* kCrashSetting = "KORVALDEN_CRASH_AFTER_WRITES";
constexpr const char* kStopSetting = "KORVALDEN_BATCHRUN_STOP";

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
        for (const char* setting : {kCrashSetting, kStopSetting}) {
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

}  // namespace
