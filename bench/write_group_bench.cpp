// An employee add (.EMP, .WRK, .YTD, .BAK records and counters record 1) as one write group,
// with its journal and flushes, against the same five writes made straight to the disk as
// before the groups. The files live under $TMPDIR (or /tmp): what a flush costs depends on
// the file system there. sqlite_reference_bench.cpp makes the same row changes in SQLite;
// BM_EmployeeAddBesideSqlite runs the group and SQLite in turn and prints their ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/counters.h"
#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "platform/files.h"

#ifdef KORVALDEN_BENCH_SQLITE
#include <algorithm>
#include <chrono>
#include <vector>

#include "sqlite_reference.h"
#endif

namespace {

// Adds kept below the 5-digit employee count before the files start again.
constexpr int kAddsPerRound = 2000;

class EmployeeDrive {
  public:
    EmployeeDrive() {
        std::string pattern = (std::filesystem::temp_directory_path() / "group_bench.XXXXXX");
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        platform::DriveMap map;
        map.set_drive('C', folder_);
        disk_ = std::make_unique<platform::HostDisk>(map);
        block_.data_path = "C:\\";
        block_.company_prefix = std::string(common::kCompanyPrefix);
        ok_ = !folder_.empty() && reset();
    }
    ~EmployeeDrive() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    EmployeeDrive(const EmployeeDrive&) = delete;
    EmployeeDrive& operator=(const EmployeeDrive&) = delete;

    // No employees: every file empty, the counters blank.
    bool reset() {
        using namespace common::ext;
        for (std::string_view ext :
             {kEmployees, kWorkingEmployees, kYearToDate, kWorkingYearToDate})
            if (!disk_->write_bytes_atomic(common::data_file(block_, ext), "")) return false;
        return static_cast<bool>(
            disk_->write_bytes_atomic(common::data_file(block_, kCounters), std::string(48, ' ')));
    }

    bool ok() const { return ok_; }
    const platform::Disk& disk() const { return *disk_; }
    const common::CommonBlock& block() const { return block_; }

  private:
    std::string folder_;
    std::unique_ptr<platform::HostDisk> disk_;
    common::CommonBlock block_;
    bool ok_ = false;
};

common::Record new_employee(long long number) {
    std::string bytes = common::employee_number_text(number) + "  BENCH";
    bytes.resize(common::emp::layout().length(), ' ');
    return common::Record(common::emp::layout(), bytes);
}

// The add as it was written before the groups: five writes, no journal, no flush.
bool add_straight(const platform::Disk& disk, const common::CommonBlock& block,
                  const common::Record& employee, long long n) {
    using namespace common::ext;
    const common::Record blank_ytd(common::ytd::layout());
    return common::write_data_record(disk, block, kEmployees, n, employee) &&
           common::write_data_record(disk, block, kWorkingEmployees, n, employee) &&
           common::write_data_record(disk, block, kYearToDate, n, blank_ytd) &&
           common::write_data_record(disk, block, kWorkingYearToDate, n, blank_ytd) &&
           common::write_count(disk, block, common::counters::kEmployees, n,
                               *common::counter_field(n));
}

void BM_EmployeeAddAsAWriteGroup(benchmark::State& state) {
    EmployeeDrive drive;
    if (!drive.ok()) return state.SkipWithError("cannot make the files");
    long long n = 0;
    for (auto _ : state) {
        if (n == kAddsPerRound) {
            state.PauseTiming();
            drive.reset();
            n = 0;
            state.ResumeTiming();
        }
        ++n;
        if (!common::add_employee_record(drive.disk(), drive.block(), new_employee(n)))
            return state.SkipWithError("add failed");
    }
}
BENCHMARK(BM_EmployeeAddAsAWriteGroup)->Unit(benchmark::kMicrosecond);

void BM_EmployeeAddStraightToTheDisk(benchmark::State& state) {
    EmployeeDrive drive;
    if (!drive.ok()) return state.SkipWithError("cannot make the files");
    long long n = 0;
    for (auto _ : state) {
        if (n == kAddsPerRound) {
            state.PauseTiming();
            drive.reset();
            n = 0;
            state.ResumeTiming();
        }
        ++n;
        if (!add_straight(drive.disk(), drive.block(), new_employee(n), n))
            return state.SkipWithError("add failed");
    }
}
BENCHMARK(BM_EmployeeAddStraightToTheDisk)->Unit(benchmark::kMicrosecond);

#ifdef KORVALDEN_BENCH_SQLITE
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The add as a write group and SQLite's in both journal modes, one of each in turn so that all
// see the same load of the machine: ratio_vs_delete and ratio_vs_persist are the group's median
// time over SQLite's.
void BM_EmployeeAddBesideSqlite(benchmark::State& state) {
    EmployeeDrive drive;
    bench_sqlite::Database deleting("DELETE"), persisting("PERSIST");
    if (!drive.ok() || !deleting.ok() || !persisting.ok())
        return state.SkipWithError("cannot make the files");
    const std::string employee(281, 'E'), ytd(458, ' ');
    std::vector<double> group, delete_mode, persist_mode;
    auto timed = [](std::vector<double>& into, const auto& work) {
        const auto start = std::chrono::steady_clock::now();
        const bool done = static_cast<bool>(work());
        into.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return done;
    };
    long long n = 0;
    for (auto _ : state) {
        if (n == kAddsPerRound) {
            state.PauseTiming();
            if (!drive.reset() || !deleting.reset() || !persisting.reset())
                return state.SkipWithError("cannot start the files again");
            n = 0;
            state.ResumeTiming();
        }
        ++n;
        const bool added = timed(group,
                                 [&] {
                                     return common::add_employee_record(drive.disk(), drive.block(),
                                                                        new_employee(n));
                                 }) &&
                           timed(delete_mode, [&] { return deleting.add(n, employee, ytd); }) &&
                           timed(persist_mode, [&] { return persisting.add(n, employee, ytd); });
        if (!added) return state.SkipWithError("add failed");
    }
    state.counters["group_ms"] = 1000 * median(group);
    state.counters["sqlite_delete_ms"] = 1000 * median(delete_mode);
    state.counters["sqlite_persist_ms"] = 1000 * median(persist_mode);
    state.counters["ratio_vs_delete"] = median(group) / median(delete_mode);
    state.counters["ratio_vs_persist"] = median(group) / median(persist_mode);
}
BENCHMARK(BM_EmployeeAddBesideSqlite)->Iterations(600)->Unit(benchmark::kMillisecond);
#endif

// A group as large as a payroll run's step over a big company: every .YTD record of
// 5,000 employees read and written back through the group, then committed.
void BM_GroupOf5000RecordRewrites(benchmark::State& state) {
    constexpr std::int64_t kEmployees = 5000;
    EmployeeDrive drive;
    const std::size_t length = common::ytd::layout().length();
    if (!drive.ok() || !drive.disk().write_bytes_atomic(
                           common::data_file(drive.block(), common::ext::kYearToDate),
                           std::string(static_cast<std::size_t>(kEmployees) * length, ' ')))
        return state.SkipWithError("cannot make the files");
    for (auto _ : state) {
        common::WriteGroup group(drive.disk(), drive.block(), "BENCH");
        auto file =
            group.open_random(common::data_file(drive.block(), common::ext::kYearToDate), length);
        std::string record;
        for (std::int64_t n = 1; n <= kEmployees; ++n) {
            if (!file->read(n, record)) return state.SkipWithError("read failed");
            record[0] = static_cast<char>('A' + n % 26);
            if (!file->write(n, record)) return state.SkipWithError("write failed");
        }
        file->close();
        if (!group.commit()) return state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_GroupOf5000RecordRewrites)->Unit(benchmark::kMillisecond);

}  // namespace
