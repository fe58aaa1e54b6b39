// The postings of payroll work crashed for real (crash_check.h): an entry accepted, modified and
// deleted and the automatic-check entries in 1989TALY, a check voided in AMENDRUN. Each is
// stopped just after every one of its writes and killed by kill -9 at random moments, then the
// program is started again: the files are the state before the group or the state after it,
// and the counters agree with the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/emp_layout.h"
#include "common/layout.h"
#include "common/mbf.h"
#include "common/payroll_records.h"
#include "common/write_group.h"
#include "tests/scenarios/books_check.h"
#include "tests/scenarios/crash_check.h"
#include "tests/scenarios/harness.h"

namespace {

using crash::counter;
using crash::Group;
using crash::Snapshot;
using scenario::Machine;
using scenario::RunResult;

constexpr const char* kDir = "C:\\PAY89";
constexpr const char* kMain = "C:\\PAY89\\1989TALY";
constexpr const char* kAmendrun = "C:\\PAY89\\AMENDRUN";

constexpr std::size_t kEmpLength = 281, kYtdLength = 458, kPayLength = 217, kChkLength = 94;

// Keys from the master menu to each function.
const std::string kToEnter = "<Down><Down><Down><Enter>";
const std::string kToModify = "<Down><Down><Down><Down><Enter>";
const std::string kToDelete = "<Down><Down><Down><Down><Down><Down><Enter>";

std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Counters: employees, .PAY entries, .PRE records, register records and last check number.
std::string counters(int employees, int entries, int prepaid = 0, int checks = 0,
                     const std::string& last_check = "") {
    auto field = [](int n) { return n ? pad(" " + std::to_string(n), 6) : pad("", 6); };
    return field(employees) + field(employees) + field(entries) + pad("", 6) + field(prepaid) +
           pad("", 6) + field(checks) + pad(last_check, 6);
}

namespace E = common::emp;

// A weekly hourly employee paid 10.00 an hour, FICA and SDI withheld.
std::string employee(const std::string& number, const std::string& last_name, bool automatic) {
    common::Record record(E::layout());
    const std::map<E::Field, std::string> values = {{E::employee_number, number},
                                                    {E::department, "01"},
                                                    {E::last_name, last_name},
                                                    {E::first_name, "PAT"},
                                                    {E::state, "CA"},
                                                    {E::ssn, "123456789"},
                                                    {E::exemption_status, "S"},
                                                    {E::exemptions, " 1"},
                                                    {E::pay_rate_1, "  10.00"},
                                                    {E::pay_type_1, "H"},
                                                    {E::pay_type_2, "H"},
                                                    {E::wc_code, "8810"},
                                                    {E::employee_frequency, "W"},
                                                    {E::withhold_fica, "Y"},
                                                    {E::withhold_sdi, "Y"},
                                                    {E::automatic_check, automatic ? "Y" : "N"}};
    for (const auto& [field, value] : values) record.set_text(field, value);
    return record.bytes();
}

// The year's gross (column 5 of the first money group) of a year-to-date record, in cents.
long long year_gross_cents(const std::string& ytd) {
    return std::llround(std::atof(ytd.substr(4 * 9, 9).c_str()) * 100);
}

// The payroll files agree with each other and with the counters: every counted entry belongs
// to an employee on file, and each employee's posted year gross in .BAK is the gross of its
// counted entries less the gross of its checks voided (every year-to-date record starts blank,
// and a void takes its check out of the year's figures); a pending payroll is marked.
void expect_payroll_counters_match(const Snapshot& files) {
    const std::string& key = files.at("000001.KEY");
    const std::string& emp = files.at("000001.EMP");
    const std::string& bak = files.at("000001.BAK");
    const long employees = counter(key, 1, 0);
    ASSERT_EQ(emp.size(), static_cast<std::size_t>(employees) * kEmpLength);
    ASSERT_EQ(bak.size(), static_cast<std::size_t>(employees) * kYtdLength);
    EXPECT_EQ(files.at("000001.WRK"), emp);  // no entry here changes an employee

    const long entries = counter(key, 2, 0);
    const std::string pay = files.count("000001.PAY") ? files.at("000001.PAY") : "";
    ASSERT_GE(pay.size(), static_cast<std::size_t>(entries) * kPayLength);
    std::map<std::string, long long> gross;
    for (long r = 0; r < entries; ++r) {
        const std::string entry = pay.substr(static_cast<std::size_t>(r) * kPayLength, kPayLength);
        const std::string number = entry.substr(0, 4);
        // An automatic-check entry's amounts are blank: nothing posted.
        const std::string single = entry.substr(181, 4);
        gross[number] += single == "    " ? 0 : std::llround(common::mbf_decode(single) * 100);
    }
    const std::string chk = files.count("000001.CHK") ? files.at("000001.CHK") : "";
    for (std::size_t at = 0; at + 94 <= chk.size(); at += 94)
        if (chk[at + 56] == 'Y')
            gross[chk.substr(at + 57, 4)] -=
                std::llround(common::mbf_decode(std::string_view(chk).substr(at + 8, 4)) * 100);
    std::set<std::string> on_file;
    for (long i = 0; i < employees; ++i) {
        const std::string number = emp.substr(static_cast<std::size_t>(i) * kEmpLength, 4);
        on_file.insert(number);
        EXPECT_EQ(year_gross_cents(bak.substr(static_cast<std::size_t>(i) * kYtdLength)),
                  gross[number])
            << "employee " << number;
    }
    for (const auto& [number, cents] : gross) EXPECT_TRUE(on_file.count(number)) << number;
    if (entries > 0) {
        EXPECT_TRUE(files.count("000001.PND"));
    }
}

class PostingCrash : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        const std::string all = employee("0001", "ONE", false) + employee("0002", "TWO", true) +
                                employee("0003", "THREE", true);
        machine.write("C:\\PAY89\\000001.EMP", all);
        machine.write("C:\\PAY89\\000001.WRK", all);
        machine.write("C:\\PAY89\\000001.YTD", std::string(3 * kYtdLength, ' '));
        machine.write("C:\\PAY89\\000001.BAK", std::string(3 * kYtdLength, ' '));
        machine.write("C:\\PAY89\\000001.KEY", counters(3, 0));
        common::CommonBlock block = scenario::loaded_block();
        block.company_name = "DEMO";
        machine.give_block(block);
    }

    static RunResult run_main(Machine& m, const std::string& keys) { return m.run(kMain, keys); }

    static Group in_main(const std::string& name, const std::string& keys) {
        return {kDir, name, [keys](Machine& m) { return run_main(m, keys); },
                [](Machine& m) { return run_main(m, ""); }, expect_payroll_counters_match};
    }

    // Employee n's check: `hours` regular hours.
    static std::string enter_keys(int n, int hours) {
        return std::to_string(n) + "<Enter>" + std::to_string(hours) + "<Enter><F7>x";
    }

    // A check for each of the three employees, entered by the program itself.
    void enter_three() {
        RunResult made = run_main(machine, kToEnter + enter_keys(1, 40) + enter_keys(2, 30) +
                                               enter_keys(3, 20) + "<F4>N");
        ASSERT_EQ(counter(machine.read("C:\\PAY89\\000001.KEY"), 2, 0), 3)
            << made.last().text_block();
    }

    Group enter_entry() const {
        return in_main("ENTER PAYROLL FOR EMPLOYEE 0001", kToEnter + enter_keys(1, 40));
    }
    Group modify_entry() const {
        return in_main("MODIFY PAYROLL ENTRY #2", kToModify + "2<Enter><Esc>35<Enter><F7>x");
    }
    Group delete_entry() const {
        return in_main("DELETE PAYROLL ENTRY #1", kToDelete + "1<Enter>Y");
    }
    Group automatic_checks() const {
        return in_main("AUTOMATIC-CHECK ENTRIES", kToEnter + "<F4>Y");
    }

    Machine machine;
};

TEST_F(PostingCrash, AnEntryCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    // The journal, .PND, .PAY made, .BAK, .PAY record 1, .KEY, the ledger made (its opening and
    // the entry's line), the journal cleared.
    crash::crash_at_every_write(machine, enter_entry(), 10);
}

TEST_F(PostingCrash, AModifiedEntryCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    enter_three();
    // The journal, .BAK, .PAY record 2, the ledger's line, the journal cleared (the pending mark
    // is there).
    crash::crash_at_every_write(machine, modify_entry(), 7);
}

TEST_F(PostingCrash, ADeletionCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    enter_three();
    // The journal, .BAK, entries 2 and 3 moved down, .KEY, the ledger's line, the journal
    // cleared.
    crash::crash_at_every_write(machine, delete_entry(), 9);
}

TEST_F(PostingCrash, TheAutomaticCheckEntriesCrashedAtEachWriteAreAllOrNone) {
    enter_three();
    // The journal, .PAY records 4 and 5, .KEY, the journal cleared: no figure moves, no line.
    crash::crash_at_every_write(machine, automatic_checks(), 7);
}

TEST_F(PostingCrash, AnEntryKilledAtRandomMomentsLeavesTheFilesBeforeOrAfter) {
    EXPECT_GT(crash::kill_at_random_moments(machine, enter_entry(), 40, 1989), 0);
}

TEST_F(PostingCrash, ADeletionKilledAtRandomMomentsLeavesTheFilesBeforeOrAfter) {
    enter_three();
    EXPECT_GT(crash::kill_at_random_moments(machine, delete_entry(), 40, 1990), 0);
}

TEST_F(PostingCrash, ACutJournalOfADeletionIsRemovedADamagedOneKept) {
    enter_three();
    crash::check_cut_and_damaged_journals(machine, delete_entry(), 5);  // up to entry 2 moved
}

// --- a check voided in AMENDRUN -------------------------------------------------------------

std::string check_record(const std::string& number, const std::string& employee_number,
                         double gross, double net) {
    namespace chk = common::chk;
    common::Record record(chk::layout());
    record.set_text(chk::check_date, "06-16-89");
    for (std::size_t field :
         {chk::gross, chk::federal_tax, chk::fica, chk::state_tax, chk::sdi, chk::tips, chk::meals,
          chk::deduction_1, chk::deduction_2, chk::deduction_3, chk::deduction_4, chk::net_pay,
          chk::reg_earnings, chk::ot_earnings, chk::dt_earnings, chk::bonus_amount})
        record.set_single(field, 0);
    record.set_single(chk::gross, gross);
    record.set_single(chk::net_pay, net);
    record.set_single(chk::reg_earnings, gross);
    record.set_text(chk::void_flag, "N");
    record.set_text(chk::employee_number, employee_number);
    record.set_text(chk::wc_code, "8810");
    record.set_text(chk::department, "01");
    record.set_text(chk::check_number, number);
    for (std::size_t field : {chk::reg_hours, chk::ot_hours, chk::dt_hours})
        record.set_int16(field, 0);
    record.set_int16(chk::reg_hours, 40);
    return record.bytes();
}

// One reversal for every voided check, counted: the .PRE count is the file's records, and the
// records past the first (there before) are the reversals of the voided checks, in order.
void expect_void_counters_match(const Snapshot& files) {
    const std::string& key = files.at("000001.KEY");
    const std::string& chk = files.at("000001.CHK");
    const std::string& pre = files.at("000001.PRE");
    ASSERT_EQ(chk.size(), 2 * kChkLength);
    const long prepaid = counter(key, 3, 0);
    EXPECT_EQ(pre.size(), static_cast<std::size_t>(prepaid) * kPayLength);
    std::vector<std::string> voided;
    for (std::size_t at = 0; at < chk.size(); at += kChkLength)
        if (chk[at + 56] == 'Y') voided.push_back(chk.substr(at + 57, 4));
    ASSERT_EQ(static_cast<std::size_t>(prepaid), 1 + voided.size());
    for (std::size_t i = 0; i < voided.size(); ++i)
        EXPECT_EQ(pre.substr((i + 1) * kPayLength, 4), voided[i]);
    EXPECT_EQ(counter(key, 4, 0), 2);
}

class VoidCrash : public PostingCrash {
  protected:
    void SetUp() override {
        PostingCrash::SetUp();
        machine.write("C:\\PAY89\\000001.CHK", check_record("01001", "0001", 400, 301.5) +
                                                   check_record("01002", "0002", 300, 228.25));
        machine.write("C:\\PAY89\\000001.PRE", std::string(181, 'P') + std::string(36, ' '));
        machine.write("C:\\PAY89\\000001.KEY", counters(3, 0, 1, 2, "01002"));
        common::CommonBlock block = scenario::loaded_block();
        block.company_name = "DEMO";
        block.function_code = 4;
        machine.give_block(block);
    }

    static Group void_check(int voucher, const std::string& number) {
        const std::string keys = std::to_string(voucher) + "<Enter>Y";
        return {kDir, "VOID CHECK " + number, [keys](Machine& m) { return m.run(kAmendrun, keys); },
                [](Machine& m) { return m.run(kAmendrun, ""); }, expect_void_counters_match};
    }
};

TEST_F(VoidCrash, AVoidCrashedAtEachWriteIsWholeOrNotThereAtAll) {
    // The journal (body, header, trailer), the register record, the .PRE record, .KEY, the check
    // taken out of .YTD and .BAK, the companion file made and its record, the ledger made, the
    // journal cleared.
    crash::crash_at_every_write(machine, void_check(2, "01002"), 12);
}

TEST_F(VoidCrash, AVoidKilledAtRandomMomentsLeavesTheFilesBeforeOrAfter) {
    EXPECT_GT(crash::kill_at_random_moments(machine, void_check(1, "01001"), 40, 1991), 0);
}

// --- a day of payroll work ------------------------------------------------------------------

// The counters agree with the files after any step of the day: the employees, the entries and
// their postings, the voids and their reversals.
void expect_day_consistent(const Snapshot& files) {
    const std::string& key = files.at("000001.KEY");
    const long employees = counter(key, 1, 0);
    EXPECT_EQ(files.at("000001.YTD").size(), static_cast<std::size_t>(employees) * kYtdLength);
    long highest = 0;
    for (std::size_t at = 0; at + kEmpLength <= files.at("000001.EMP").size(); at += kEmpLength)
        highest = std::max(highest, std::atol(files.at("000001.EMP").substr(at, 4).c_str()));
    EXPECT_EQ(counter(key, 1, 1), highest);
    expect_payroll_counters_match(files);
    expect_void_counters_match(files);
}

// One step of the day: one program run that makes one write group.
struct Step {
    std::string name;  // of its group
    const char* program;
    int function_code;
    std::string keys;
};

class DayOfWork : public VoidCrash {
  protected:
    RunResult run(const Step& step, const std::string& keys) {
        common::CommonBlock block = scenario::loaded_block();
        block.company_name = "DEMO";
        block.function_code = step.function_code;
        machine.give_block(block);
        return machine.run(step.program, keys);
    }

    const std::vector<Step> day = {
        {"ADD EMPLOYEE 0004", kMain, 0,
         "<Enter><Esc>CARTER<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Esc>S<F7>"},
        {"ENTER PAYROLL FOR EMPLOYEE 0001", kMain, 0, kToEnter + PostingCrash::enter_keys(1, 40)},
        {"ENTER PAYROLL FOR EMPLOYEE 0002", kMain, 0, kToEnter + PostingCrash::enter_keys(2, 30)},
        {"ENTER PAYROLL FOR EMPLOYEE 0003", kMain, 0, kToEnter + PostingCrash::enter_keys(3, 20)},
        {"MODIFY PAYROLL ENTRY #2", kMain, 0, kToModify + "2<Enter><Esc>35<Enter><F7>x"},
        {"DELETE PAYROLL ENTRY #1", kMain, 0, kToDelete + "1<Enter>Y"},
        {"AUTOMATIC-CHECK ENTRIES", kMain, 0, kToEnter + "<F4>Y"},
        {"VOID CHECK 01002", kAmendrun, 4, "2<Enter>Y"},
    };
};

// The day run cleanly gives the state after each step; then, 100 times in four shards of 25
// (run side by side), the day is killed by kill -9 at a seeded random moment of it, the program
// killed is started again, and the files must be the state before that step or after it,
// consistent; the rest of the day is then done and must end where the clean day ended.
class DayOfWorkShard : public DayOfWork, public ::testing::WithParamInterface<unsigned> {};

TEST_P(DayOfWorkShard, KilledAtRandomMomentsEveryRestartLeavesConsistentFiles) {
    constexpr int kKills = 25;
    std::vector<Snapshot> states = {crash::snapshot(machine, kDir)};
    std::vector<long long> took;
    for (const Step& step : day) {
        auto start = std::chrono::steady_clock::now();
        RunResult clean = run(step, step.keys);
        took.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count());
        ASSERT_NE(clean.exit_status, 137) << step.name;
        states.push_back(crash::snapshot(machine, kDir));
        ASSERT_NE(states.back(), states[states.size() - 2]) << step.name << " changed nothing";
        expect_day_consistent(states.back());
        // From the first entry on (the employee added moved nothing, so there is no ledger
        // before it), each step's line explains what it did to the books.
        SCOPED_TRACE(step.name);
        if (&step != &day.front()) books::expect_books_agree(machine, kDir);
    }
    long long day_length = 0;
    for (long long t : took) day_length += t;

    std::mt19937 random(19 + GetParam());
    std::uniform_int_distribution<long long> moment(0, day_length - 1);
    int killed = 0, taken_back = 0, before = 0, after = 0;
    for (int i = 0; i < kKills; ++i) {
        long long at = moment(random);
        std::size_t k = 0;
        while (at >= took[k]) at -= took[k++];
        SCOPED_TRACE("kill " + std::to_string(i) + " in " + day[k].name + " after " +
                     std::to_string(at) + " us");
        crash::restore(machine, kDir, states[k]);
        machine.kill_after = std::chrono::microseconds(at + 1);
        RunResult run_killed = run(day[k], day[k].keys);
        machine.kill_after = std::chrono::microseconds(0);
        if (run_killed.exit_status == 128 + 9) ++killed;
        RunResult again = run(day[k], "");
        if (crash::shows(again, common::taken_back_line(day[k].name))) ++taken_back;
        const Snapshot now = crash::snapshot(machine, kDir);
        const bool is_before = now == states[k], is_after = now == states[k + 1];
        EXPECT_TRUE(is_before || is_after) << crash::differences(now, states[k]);
        if (!is_before && !is_after) continue;
        is_before ? ++before : ++after;
        expect_day_consistent(now);
        // The rest of the day from there.
        for (std::size_t rest = is_before ? k : k + 1; rest < day.size(); ++rest)
            run(day[rest], day[rest].keys);
        EXPECT_EQ(crash::snapshot(machine, kDir), states.back());
    }
    EXPECT_GT(killed, 0);
    std::printf(
        "a day of payroll work killed at %d random moments: %d killed, %d inside a group "
        "taken back; %d restarts found the step's before state, %d its after state\n",
        kKills, killed, taken_back, before, after);
}

INSTANTIATE_TEST_SUITE_P(Shards, DayOfWorkShard, ::testing::Values(0u, 1u, 2u, 3u));

}  // namespace
