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
#include <tuple>
#include <vector>

#include "batchrun/batchrun.h"
#include "common/emp_layout.h"
#include "common/journal.h"
#include "common/kit.h"
#include "common/payroll_records.h"
#include "common/program_frame.h"
#include "platform/console_headless.h"
#include "platform/test_disks.h"
#include "tests/unit/batchrun_rig.h"
#include "tests/unit/platform_rig.h"

namespace {

using platform::DiskOp;
using namespace batchrun_rig;

long counter(const std::string& key, int record) {
    const std::size_t at = static_cast<std::size_t>((record - 1) * 12);
    return key.size() < at + 6 ? 0 : std::atol(key.substr(at, 6).c_str());
}

struct Failure {
    DiskOp op;
    std::string file;
    int nth;
};

// Each error's failures in four shards, run side by side: shard k takes the failures k, k + 4,
// k + 8 and so on.
constexpr std::size_t kShards = 4;

class BatchRunFailure : public ::testing::TestWithParam<std::tuple<int, std::size_t>> {};

TEST_P(BatchRunFailure, EveryWriteThatFailsStopsTheRunAndTheRestartFinishesIt) {
    const auto [error, shard] = GetParam();
    // The writes and flushes of a run never stopped, and the files it leaves.
    std::vector<Failure> failures;
    Files whole;
    {
        platform_rig::TempMachine machine;
        put_company(machine);
        platform::HostDisk host(without_pdfs(machine));
        platform::WriteLogDisk log(host, true);
        const Ran ran = run_batch(log);
        ASSERT_TRUE(shows(ran, "The payroll run is complete.")) << ran.rows[7];
        std::map<std::pair<DiskOp, std::string>, int> seen;
        for (const auto& write : log.writes()) {
            // The printers' files have the off-line prompt of their own.
            if (write.file == "CHECKS.TXT" || write.file == "SUMMARY.TXT") continue;
            // The log's "F" line only spares a restart remaking PDF pages: when it cannot be
            // written the run goes on, and a restart makes those pages again.
            if (write.file == "000001.RUN" && write.op == DiskOp::kWrite && write.bytes == 3)
                continue;
            failures.push_back({write.op, write.file, ++seen[{write.op, write.file}]});
        }
        whole = files_of(machine);
    }
    ASSERT_GT(failures.size(), 20u);
    {
        for (std::size_t i = shard; i < failures.size(); i += kShards) {
            const Failure& f = failures[i];
            // A removal that finds nothing has nothing to do: 53 there is no failure.
            if (error == 53 && f.op == DiskOp::kRemove) continue;
            SCOPED_TRACE(std::string(platform::disk_op_name(f.op)) + " " + f.file + " #" +
                         std::to_string(f.nth) + " error " + std::to_string(error));
            platform_rig::TempMachine machine;
            put_company(machine);
            platform::HostDisk host(without_pdfs(machine));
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
            EXPECT_FALSE(stopped.count("000001.JNL") &&
                         common::journal::pending(stopped.at("000001.JNL")));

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

INSTANTIATE_TEST_SUITE_P(Errors, BatchRunFailure,
                         ::testing::Combine(::testing::Values(53, 61, 70),
                                            ::testing::Range(std::size_t{0}, kShards)),
                         [](const auto& test) {
                             return "Error" + std::to_string(std::get<0>(test.param)) + "Shard" +
                                    std::to_string(std::get<1>(test.param));
                         });

}  // namespace
