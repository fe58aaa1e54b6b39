// Crashes that are not simulations (crash_check.h): the employee add and modify, the company
// save and DELETE YTD, each crashed at every write and killed at random moments.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/write_group.h"
#include "platform/files.h"
#include "tests/scenarios/crash_check.h"
#include "tests/scenarios/harness.h"

namespace {

using crash::counter;
using crash::differences;
using crash::Group;
using crash::kCrashSetting;
using crash::restore;
using crash::shows;
using crash::Snapshot;
using crash::snapshot;
using scenario::Machine;
using scenario::RunResult;

// The counters agree with the employee files: one .EMP, .WRK, .YTD and .BAK record for each
// counted employee, and the highest number the highest on file.
void expect_employee_counters_match(const Snapshot& files) {
    const std::string& key = files.at("000001.KEY");
    const long count = counter(key, 1, 0);
    EXPECT_EQ(static_cast<long>(files.at("000001.EMP").size()), count * 281);
    EXPECT_EQ(static_cast<long>(files.at("000001.WRK").size()), count * 281);
    EXPECT_EQ(static_cast<long>(files.at("000001.YTD").size()), count * 458);
    EXPECT_EQ(static_cast<long>(files.at("000001.BAK").size()), count * 458);
    long highest = 0;
    for (std::size_t at = 0; at + 281 <= files.at("000001.EMP").size(); at += 281)
        highest = std::max(highest, std::atol(files.at("000001.EMP").substr(at, 4).c_str()));
    EXPECT_EQ(counter(key, 1, 1), highest);
}

// --- a small company in C:\PAY89 -------------------------------------------------------------

constexpr const char* kDir = "C:\\PAY89";
constexpr const char* kMain = "C:\\PAY89\\1989TALY";

std::string employee(const std::string& number, const std::string& last, char status) {
    std::string bytes = number + "  " + last;
    bytes.resize(4 + 2 + 15 + 10 + 1 + 25 + 20 + 2 + 10 + 9, ' ');
    bytes += status;
    bytes += "                HH";  // exemptions, the two rates, then both pay types hourly
    bytes.resize(281, ' ');
    return bytes;
}

class SmallCompany : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        const std::string all = employee("0041", "BAKER", 'S') + employee("0007", "ADAMS", 'M');
        machine.write("C:\\PAY89\\000001.EMP", all);
        machine.write("C:\\PAY89\\000001.WRK", all);
        machine.write("C:\\PAY89\\000001.YTD", std::string(458, 'Y') + std::string(458, 'Z'));
        machine.write("C:\\PAY89\\000001.BAK", std::string(458, 'B') + std::string(458, 'C'));
        machine.write("C:\\PAY89\\000001.KEY", " 2     41   " + std::string(36, ' '));
        common::CommonBlock block = scenario::loaded_block();
        block.company_name = "DEMO";
        machine.give_block(block);
    }

    static RunResult run_main(Machine& m, const std::string& keys) { return m.run(kMain, keys); }

    Group add_employee() const {
        // Last name, then field 10 (status); the number proposed is the highest + 1.
        std::string keys = "<Enter><Esc>CARTER<Enter>";
        for (int field = 3; field <= 9; ++field) keys += "<Enter>";
        keys += "<Esc>S<F7>";
        return {kDir, "ADD EMPLOYEE 0042", [keys](Machine& m) { return run_main(m, keys); },
                [](Machine& m) { return run_main(m, ""); }, expect_employee_counters_match};
    }

    Group modify_employee() const {
        const std::string keys = "<Down><Enter>41<Enter><Esc>BAKERSFIELD<F7>";
        return {kDir, "MODIFY EMPLOYEE 0041", [keys](Machine& m) { return run_main(m, keys); },
                [](Machine& m) { return run_main(m, ""); }, expect_employee_counters_match};
    }

    Machine machine;
};

TEST_F(SmallCompany, AnEmployeeAddCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    // The journal (body, header, trailer), .EMP, .WRK, .YTD, .BAK, .KEY, the journal cleared.
    crash::crash_at_every_write(machine, add_employee(), 9);
}

TEST_F(SmallCompany, AnEmployeeModifyCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    // The journal (body, header, trailer), .EMP, .WRK, the journal cleared.
    crash::crash_at_every_write(machine, modify_employee(), 6);
}

// kill -9 at 100 seeded random moments of the add, in four shards of 25 run side by side.
class SmallCompanyKills : public SmallCompany, public ::testing::WithParamInterface<unsigned> {};

TEST_P(SmallCompanyKills, AnAddKilledAtRandomMomentsLeavesTheFilesBeforeOrAfterIt) {
    constexpr int kKills = 25;
    const Group group = add_employee();
    const Snapshot before = snapshot(machine, kDir);
    auto start = std::chrono::steady_clock::now();
    ASSERT_NE(group.run(machine).exit_status, 137);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    const Snapshot after = snapshot(machine, kDir);

    std::mt19937 random(19 + GetParam());
    std::uniform_int_distribution<long> moment(0, took.count() + took.count() / 5);
    int killed = 0, taken_back = 0;
    for (int i = 0; i < kKills; ++i) {
        restore(machine, kDir, before);
        machine.kill_after = std::chrono::microseconds(moment(random) + 1);
        RunResult run = group.run(machine);
        machine.kill_after = std::chrono::microseconds(0);
        if (run.exit_status == 128 + 9) ++killed;
        RunResult again = group.restart(machine);
        if (shows(again, common::taken_back_line(group.name))) ++taken_back;
        const Snapshot now = snapshot(machine, kDir);
        EXPECT_TRUE(now == before || now == after)
            << "kill " << i << ": " << differences(now, before);
        expect_employee_counters_match(now);
    }
    EXPECT_GT(killed, 0);
    std::printf("kill -9 at %d random moments: %d killed, %d inside the group taken back\n", kKills,
                killed, taken_back);
}

INSTANTIATE_TEST_SUITE_P(Shards, SmallCompanyKills, ::testing::Values(0u, 1u, 2u, 3u));

TEST_F(SmallCompany, AnInterruptedTakingBackIsTakenBackAgain) {
    const Group group = add_employee();
    const Snapshot before = snapshot(machine, kDir);
    // Stopped after the journal, .EMP and .WRK: a mix.
    machine.env[kCrashSetting] = "5";
    ASSERT_EQ(group.run(machine).exit_status, 137);
    const Snapshot mixed = snapshot(machine, kDir);
    for (int n = 1;; ++n) {
        SCOPED_TRACE("recovery stopped after write " + std::to_string(n));
        restore(machine, kDir, mixed);
        machine.env[kCrashSetting] = std::to_string(n);
        RunResult stopped = group.restart(machine);
        machine.env.erase(kCrashSetting);
        RunResult again = group.restart(machine);
        EXPECT_EQ(snapshot(machine, kDir), before);
        if (stopped.exit_status != 137) break;
        EXPECT_TRUE(shows(again, common::taken_back_line(group.name)) ||
                    !machine.journal_pending("C:\\PAY89\\000001.JNL"));
        ASSERT_LT(n, 20);
    }
}

// Every program takes back what another left interrupted, at its start.
TEST_F(SmallCompany, EveryProgramTakesBackAnInterruptedGroupAtItsStart) {
    const Group group = add_employee();
    const Snapshot before = snapshot(machine, kDir);
    struct Start {
        const char* program;
        double function_code;
    };
    for (const Start start : {Start{"1989TALY", 0}, Start{"SETUP", 2}, Start{"AMENDRUN", 1},
                              Start{"ROSTERLS", 1}, Start{"QTRBOOKS", 3}}) {
        SCOPED_TRACE(start.program);
        restore(machine, kDir, before);
        common::CommonBlock block = scenario::loaded_block();
        machine.give_block(block);
        machine.env[kCrashSetting] = "4";  // the journal and .EMP
        ASSERT_EQ(group.run(machine).exit_status, 137);
        machine.env.erase(kCrashSetting);
        ASSERT_TRUE(machine.journal_pending("C:\\PAY89\\000001.JNL"));
        block.function_code = start.function_code;
        machine.give_block(block);
        RunResult again = machine.run(std::string("C:\\PAY89\\") + start.program, "");
        EXPECT_TRUE(shows(again, "LAST OPERATION INTERRUPTED AND TAKEN BACK: ADD EMPLOYEE 0042"))
            << again.last().text_block();
        EXPECT_EQ(snapshot(machine, kDir), before);
    }
}

TEST_F(SmallCompany, ACutJournalOfOldRecordsIsClearedADamagedOneKept) {
    crash::check_cut_and_damaged_journals(machine, modify_employee(), 4);  // the journal and .EMP
}

// --- SETUP -----------------------------------------------------------------------------------

class SetupGroups : public SmallCompany {
  protected:
    void SetUp() override {
        SmallCompany::SetUp();
        machine.install_recorder(kDir, "1989TALY");
        // The working copy differs from the master, so that a refresh shows.
        machine.write("C:\\PAY89\\000001.WRK", employee("0041", "BAKER", 'M'));
        // The company record: its 39 fields, each padded to its width.
        const int widths[] = {35, 35, 35, 35, 3, 3, 4, 1, 15, 15, 2, 1, 2, 1, 15, 15, 15, 15, 1, 3,
                              3,  3,  3,  3,  3, 3, 3, 3, 3,  3,  3, 3, 3, 3, 3,  3,  3,  3,  3};
        const std::vector<std::string> values = {
            "OWNER", "DEMO", "1 MAIN ST", "FRESNO, CA", "209", "555", "1234", "W", "",  "",
            " 3",    "4",    "00",        "1",          "",    "",    "",     "",  "C", "015"};
        std::string company;
        for (std::size_t i = 0; i < 39; ++i) {
            std::string v = i < values.size() ? values[i] : std::string();
            v.resize(static_cast<std::size_t>(widths[i]), ' ');
            company += v;
        }
        machine.write("C:\\PAY89\\000001.SET", company);
    }

    // Both working copies refreshed or neither.
    static void both_copies_or_neither(const Snapshot& files) {
        EXPECT_EQ(files.at("000001.WRK") == files.at("000001.EMP"),
                  files.at("000001.BAK") == files.at("000001.YTD"));
    }

    // DELETE YTD over every file it deletes; 1989TALY (the real one: the one in the folder is
    // the recorder) is the program started again.
    Group delete_ytd() {
        for (const char* ext : {"DPT", "TAX", "CHK"})
            machine.write(std::string("C:\\PAY89\\000001.") + ext, std::string("data ") + ext);
        machine.write("C:\\PAY89\\000001.KEY",
                      " 2     41   " + std::string("    40     0     7     0    95 01234"));
        auto counters_match = [](const Snapshot& files) {
            const bool deleted = !files.count("000001.YTD");
            for (const char* name :
                 {"000001.DPT", "000001.TAX", "000001.CHK", "000001.BAK", "000001.WRK"})
                EXPECT_EQ(files.count(name) == 0, deleted) << name;
            const std::string& key = files.at("000001.KEY");
            EXPECT_EQ(key.substr(0, 12), " 2     41   ");  // the employees stay
            for (int record = 2; record <= 4; ++record)
                EXPECT_EQ(counter(key, record, 0) == 0, deleted) << record;
        };
        return {kDir, "DELETE YTD",
                [](Machine& m) {
                    return m.run("C:\\PAY89\\SETUP", "", kDir, {"DELETE", "YTD"});
                },
                [](Machine& m) { return m.run("1989TALY", ""); }, counters_match};
    }
};

// The working copies derive from the masters: they are made outside any write group, each a
// block at a time through a temporary file and a rename. A crash just after any write of `run`
// leaves each copy whole, old or new, and no journal; the next `again` makes them again, equal
// to their masters (a write group of `run` cut by the crash is taken back or done first). `writes`
// is how many writes `run` makes.
void crash_at_each_copy(Machine& machine, const std::function<RunResult(Machine&)>& run,
                        const std::function<RunResult(Machine&)>& again, int writes,
                        const std::function<void(const Snapshot&, const Snapshot&)>& also = {}) {
    const Snapshot before = crash::snapshot(machine, kDir);
    int crashes = 0;
    for (int n = 1; n <= writes + 1; ++n) {
        SCOPED_TRACE("crash after write " + std::to_string(n));
        crash::restore(machine, kDir, before);
        machine.env[crash::kCrashSetting] = std::to_string(n);
        const RunResult crashed = run(machine);
        machine.env.erase(crash::kCrashSetting);
        if (crashed.exit_status != 137) break;
        ++crashes;
        const Snapshot now = crash::snapshot(machine, kDir);
        for (const auto& [copy, master] :
             {std::pair{"000001.WRK", "000001.EMP"}, std::pair{"000001.BAK", "000001.YTD"}})
            EXPECT_TRUE(now.at(copy) == before.at(copy) || now.at(copy) == now.at(master)) << copy;
        if (also) also(before, now);
        again(machine);
        const Snapshot done = crash::snapshot(machine, kDir);
        EXPECT_FALSE(done.count("000001.JNL"));
        EXPECT_EQ(done.at("000001.WRK"), done.at("000001.EMP"));
        EXPECT_EQ(done.at("000001.BAK"), done.at("000001.YTD"));
    }
    EXPECT_EQ(crashes, writes);
}

TEST_F(SetupGroups, ACompanySaveCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    common::CommonBlock block = scenario::loaded_block();
    block.function_code = 4;
    machine.give_block(block);
    // Owners typed over, then saved: the journal (body, header, trailer), .SET, the journal
    // cleared, then .BAK and .WRK made again. The company record is saved whole or not at all; the
    // copies come only once it is saved.
    auto save = [block](Machine& m) {
        m.give_block(block);
        return m.run("C:\\PAY89\\SETUP", "NEWCO<F7>");
    };
    common::CommonBlock load = block;
    load.company_prefix.clear();
    // A key for the line that names a save taken back.
    auto again = [load](Machine& m) {
        m.give_block(load);
        return m.run("C:\\PAY89\\SETUP", "x");
    };
    crash_at_each_copy(machine, save, again, 7, [](const Snapshot& before, const Snapshot& now) {
        const std::string& set = now.at("000001.SET");
        EXPECT_EQ(set.size(), 308u);
        EXPECT_TRUE(set == before.at("000001.SET") || set.substr(0, 5) == "NEWCO");
        // Until the record is saved (its journal cleared) no copy is made.
        if (set == before.at("000001.SET") || now.count("000001.JNL")) {
            EXPECT_EQ(now.at("000001.WRK"), before.at("000001.WRK"));
            EXPECT_EQ(now.at("000001.BAK"), before.at("000001.BAK"));
        }
    });
}

TEST_F(SetupGroups, TheSilentLoadsRefreshCrashedAtEachWriteLeavesEachCopyWhole) {
    // Code 4 with no company loaded yet: the company is read and the working copies refreshed,
    // .BAK then .WRK.
    common::CommonBlock block = scenario::loaded_block();
    block.company_prefix.clear();
    block.function_code = 4;
    machine.give_block(block);
    auto setup = [](Machine& m) { return m.run("C:\\PAY89\\SETUP", ""); };
    crash_at_each_copy(machine, setup, setup, 2);
}

TEST_F(SetupGroups, TheRefreshOfARealStartCrashedAtEachWriteLeavesEachCopyWhole) {
    // The operator's start: no block, so 1989TALY hands over to SETUP, which loads the company,
    // refreshes the working copies and hands back. The crash count goes with the hand-over.
    machine.install_programs(kDir);
    machine.env.erase("KORVALDEN_BLOCK");
    auto start = [](Machine& m) {
        RunResult run = m.run(kMain, "x");  // a key for the title
        // Uncrashed, the start ends on 1989TALY's master menu.
        if (run.exit_status != 137) {
            EXPECT_TRUE(run.last().contains("MASTER MENU")) << run.last().text_block();
        }
        return run;
    };
    // .BAK and .WRK: both SETUP's, none 1989TALY's.
    crash_at_each_copy(machine, start, start, 2);
}

TEST_F(SetupGroups, DeleteYtdCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    // The journal (body, header, trailer), six files deleted, counters records 2 to 4, the
    // closed ledger (the opening of the register as it was, then the line of the deletion), the
    // journal cleared.
    crash::crash_at_every_write(machine, delete_ytd(), 14);
}

TEST_F(SetupGroups, ACutJournalOfWholeFilesIsClearedADamagedOneKept) {
    crash::check_cut_and_damaged_journals(machine, delete_ytd(), 5);  // the journal, .YTD and .DPT
}

}  // namespace
