// The payroll run on a disk that fails: every write and flush of a run, failing in turn with
// each error a program can meet (53 file not found, 61 disk full, 70 permission denied). The run
// never says it is complete, its progress file never claims a step the files do not hold, and
// the run started again on a good disk finishes with the master files of a run never stopped.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batchrun/batchrun.h"
#include "common/emp_layout.h"
#include "common/kit.h"
#include "common/payroll_records.h"
#include "common/program_frame.h"
#include "platform/console_headless.h"
#include "platform/test_disks.h"
#include "tests/unit/platform_rig.h"

namespace {

using platform::DiskOp;
using Files = std::map<std::string, std::string>;
namespace E = common::emp;

std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string employee(const std::string& number) {
    common::Record record(E::layout());
    const std::map<E::Field, std::string> values = {
        {E::employee_number, number}, {E::department, "01"},  {E::last_name, "NAME"},
        {E::exemption_status, "S"},   {E::exemptions, " 1"},  {E::pay_rate_1, "  10.00"},
        {E::pay_type_1, "H"},         {E::pay_type_2, "H"},   {E::employee_frequency, "W"},
        {E::withhold_fica, "Y"},      {E::withhold_sdi, "Y"}, {E::automatic_check, "N"}};
    for (const auto& [field, value] : values) record.set_text(field, value);
    return record.bytes();
}

// Ten hours at 10.00, accepted with no tax: a gross and a net of 100.00.
std::string pay_entry(const std::string& number) {
    common::Record record(common::pay::layout());
    record.set_text(common::pay::employee_number, number);
    record.set_text(common::pay::entry_field(common::entry::reg_hours_1), " 10.00");
    for (std::size_t field :
         {common::pay::gross, common::pay::federal_tax, common::pay::fica, common::pay::state_tax,
          common::pay::sdi, common::pay::deduction_1, common::pay::deduction_2,
          common::pay::deduction_3, common::pay::deduction_4})
        record.set_single(field, 0);
    record.set_single(common::pay::gross, 100);
    return record.bytes();
}

// Two employees, each with an entry, nothing in the register yet.
void put_company(const platform_rig::TempMachine& machine) {
    auto put = [&](const std::string& name, const std::string& bytes) {
        platform_rig::write_host(machine.host('C', name), bytes);
    };
    const std::string all = employee("0001") + employee("0002");
    put("000001.EMP", all);
    put("000001.WRK", all);
    put("000001.YTD", std::string(2 * 458, ' '));
    put("000001.BAK", std::string(2 * 458, ' '));
    put("000001.PAY", pay_entry("0001") + pay_entry("0002"));
    put("000001.PND", "PAYROLL PREPARED, NOT YET RUN\r\n");
    put("000001.KEY", pad(" 2", 6) + pad(" 2", 6) + pad(" 2", 12) + pad("", 12) + pad("", 12));
}

Files files_of(const platform_rig::TempMachine& machine) {
    Files files;
    const std::string folder = machine.drive('C');
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return files;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.front() == '.') continue;
        files[name] = platform_rig::read_host(folder + "/" + name);
    }
    ::closedir(dir);
    return files;
}

struct Ran {
    std::vector<std::string> rows;  // the screen as the keys ran out
};

// BATCHRUN on `disk`: F7 on its screen, P at the alignment prompt, a key at the end.
Ran run_batch(platform::Disk& disk) {
    const std::string script = "<F7>P x";
    std::size_t pos = 0;
    platform::HeadlessConsole console("TEST", platform::DateTime{1989, 6, 15, 10, 30, 0}, "",
                                      [&]() -> int {
                                          if (pos >= script.size()) return -1;
                                          return static_cast<unsigned char>(script[pos++]);
                                      });
    common::CommonBlock block;
    block.data_path = "C:\\";
    block.company_prefix = "000001";
    block.company_name = "DEMO";
    block.stub_mode = "C";
    block.check_printer = "C:\\CHECKS.TXT";
    block.register_printer = "C:\\SUMMARY.TXT";
    block.period_from = "06-15-1989";
    block.period_to = "06-15-1989";
    block.check_number = "00100";
    common::Kit kit(console, disk, block, common::KitVariant::main_program());
    kit.choose_colours();
    common::run_body(kit, batchrun::run);
    Ran ran;
    for (int row = 1; row <= 25; ++row) ran.rows.push_back(kit.screen().row_bytes(row));
    return ran;
}

bool shows(const Ran& ran, std::string_view text) {
    for (const std::string& row : ran.rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

long counter(const std::string& key, int record) {
    const std::size_t at = static_cast<std::size_t>((record - 1) * 12);
    return key.size() < at + 6 ? 0 : std::atol(key.substr(at, 6).c_str());
}

struct Failure {
    DiskOp op;
    std::string file;
    int nth;
};

class BatchRunFailure : public ::testing::TestWithParam<int> {};

TEST_P(BatchRunFailure, EveryWriteThatFailsStopsTheRunAndTheRestartFinishesIt) {
    ::setenv("KORVALDEN_PDF", "off", 1);
    const int error = GetParam();
    // The writes and flushes of a run never stopped, and the files it leaves.
    std::vector<Failure> failures;
    Files whole;
    {
        platform_rig::TempMachine machine;
        put_company(machine);
        platform::HostDisk host(machine.map());
        platform::WriteLogDisk log(host, true);
        const Ran ran = run_batch(log);
        ASSERT_TRUE(shows(ran, "The payroll run is complete.")) << ran.rows[7];
        std::map<std::pair<DiskOp, std::string>, int> seen;
        for (const auto& write : log.writes()) {
            // The printers' files have the off-line prompt of their own.
            if (write.file == "CHECKS.TXT" || write.file == "SUMMARY.TXT") continue;
            failures.push_back({write.op, write.file, ++seen[{write.op, write.file}]});
        }
        whole = files_of(machine);
    }
    ASSERT_GT(failures.size(), 20u);
    {
        for (const Failure& f : failures) {
            // A removal that finds nothing has nothing to do: 53 there is no failure.
            if (error == 53 && f.op == DiskOp::kRemove) continue;
            SCOPED_TRACE(std::string(platform::disk_op_name(f.op)) + " " + f.file + " #" +
                         std::to_string(f.nth) + " error " + std::to_string(error));
            platform_rig::TempMachine machine;
            put_company(machine);
            platform::HostDisk host(machine.map());
            {
                platform::FaultyDisk faulty(host, f.op, f.file, f.nth, error);
                const Ran ran = run_batch(faulty);
                ASSERT_TRUE(faulty.failed());
                EXPECT_FALSE(shows(ran, "The payroll run is complete."));
            }
            // The progress file and the register agree: every form the log names is recorded,
            // and nothing more.
            const Files stopped = files_of(machine);
            if (stopped.count("000001.RUN")) {
                std::string why;
                const std::optional<batchrun::RunLog> run_log =
                    batchrun::parse_run_log(stopped.at("000001.RUN"), &why);
                ASSERT_TRUE(run_log) << why;
                const long recorded = run_log->header.register_start + run_log->vouchers_used();
                EXPECT_EQ(counter(stopped.at("000001.KEY"), 4), recorded);
                const std::size_t register_bytes =
                    stopped.count("000001.CHK") ? stopped.at("000001.CHK").size() : 0;
                EXPECT_EQ(register_bytes, static_cast<std::size_t>(recorded) * 94);
            }
            EXPECT_FALSE(stopped.count("000001.JNL"));

            // Started again on a good disk, the run finishes as one never stopped.
            const Ran again = run_batch(host);
            ASSERT_TRUE(shows(again, "The payroll run is complete.")) << again.rows[7];
            const Files end = files_of(machine);
            for (const char* file : {"000001.EMP", "000001.WRK", "000001.YTD", "000001.BAK",
                                     "000001.PAY", "000001.NET"})
                EXPECT_EQ(end.at(file), whole.at(file)) << file;
            EXPECT_FALSE(end.count("000001.RUN"));
            EXPECT_FALSE(end.count("000001.PND"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, BatchRunFailure, ::testing::Values(53, 61, 70),
                         [](const auto& error) { return "Error" + std::to_string(error.param); });

}  // namespace
