// The ledger's cost: a payroll run's check (its register record and its line) as a write group
// over a ledger of 10 lines and of 5,000, which should cost the same, and the verifier over a
// year of a company of 500 employees. The files live under $TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/layout.h"
#include "common/ledger.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "common/write_group.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

class Drive {
  public:
    Drive() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ledger_bench.XXXXXX");
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        platform::DriveMap map;
        map.set_drive('C', folder_);
        disk_ = std::make_unique<platform::HostDisk>(map);
        block_.data_path = "C:\\";
        block_.company_prefix = std::string(common::kCompanyPrefix);
    }
    ~Drive() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    bool ok() const { return !folder_.empty(); }
    const platform::Disk& disk() const { return *disk_; }
    const common::CommonBlock& block() const { return block_; }

  private:
    std::string folder_;
    std::unique_ptr<platform::HostDisk> disk_;
    common::CommonBlock block_;
};

common::Record register_entry(std::int64_t voucher) {
    common::Record record(common::chk::layout());
    record.set_text(common::chk::check_date, "06-15-89");
    record.set_single(common::chk::gross, 515);
    record.set_text(common::chk::void_flag, "N");
    record.set_text(common::chk::employee_number, common::zero_pad(voucher % 500 + 1, 4));
    record.set_text(common::chk::check_number, common::zero_pad(voucher, 5));
    return record;
}

const platform::VirtualClock kClock(platform::DateTime{1989, 6, 15, 10, 30, 0});

bool record_check(const Drive& drive, std::int64_t voucher) {
    common::WriteGroup group(drive.disk(), drive.block(), "PAYROLL RUN CHECK");
    group.set_clock(kClock);
    return common::write_data_record(group, drive.block(), common::ext::kChecks, voucher,
                                     register_entry(voucher)) &&
           group.commit();
}

// A check recorded after `state.range(0)` checks: the line goes at the end of a ledger of as
// many lines, read only from its last line back.
void BM_CheckWithItsLineAfterManyLines(benchmark::State& state) {
    Drive drive;
    if (!drive.ok()) return state.SkipWithError("cannot make the files");
    std::int64_t voucher = 0;
    for (; voucher < state.range(0); ++voucher)
        if (!record_check(drive, voucher + 1)) return state.SkipWithError("setup failed");
    for (auto _ : state)
        if (!record_check(drive, ++voucher)) return state.SkipWithError("check failed");
}
BENCHMARK(BM_CheckWithItsLineAfterManyLines)->Arg(10)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A year of a company of 500 employees (their figures and 5,000 checks) verified.
void BM_VerifyAYear(benchmark::State& state) {
    Drive drive;
    if (!drive.ok()) return state.SkipWithError("cannot make the files");
    common::Record figures(common::ytd::layout());
    common::ytd::Amounts amounts;
    amounts.gross = 515;
    amounts.federal_tax = 60.25;
    if (!common::ytd::post_amounts(figures, 2, amounts, 1))
        return state.SkipWithError("setup failed");
    std::string ytd;
    for (int n = 0; n < 500; ++n) ytd += figures.bytes();
    if (!drive.disk().write_bytes_atomic(common::data_file(drive.block(), "YTD"), ytd) ||
        !drive.disk().write_bytes_atomic(common::data_file(drive.block(), "BAK"), ytd))
        return state.SkipWithError("setup failed");
    for (std::int64_t voucher = 1; voucher <= 5000; ++voucher)
        if (!record_check(drive, voucher)) return state.SkipWithError("setup failed");
    for (auto _ : state) {
        const common::LedgerCheck check = common::verify_ledger(drive.disk(), drive.block());
        if (!check.agrees()) return state.SkipWithError("the books do not agree");
        benchmark::DoNotOptimize(check.last_digest);
    }
}
BENCHMARK(BM_VerifyAYear)->Unit(benchmark::kMillisecond);

}  // namespace
