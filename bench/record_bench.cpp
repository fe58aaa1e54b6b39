// Reading a check register of 10,000 records: through one RecordCursor (one open for the scan)
// against read_data_record (one open and close for each record).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "platform/files.h"

namespace {

constexpr std::int64_t kRecords = 10000;

// A temporary drive C holding a register of kRecords records; removed at the end.
class RegisterDrive {
  public:
    RegisterDrive() {
        std::string pattern = (std::filesystem::temp_directory_path() / "record_bench.XXXXXX");
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        platform::DriveMap map;
        map.set_drive('C', folder_);
        disk_ = std::make_unique<platform::HostDisk>(map);
        block_.data_path = "C:\\";
        block_.company_prefix = std::string(common::kCompanyPrefix);
        std::string bytes;
        for (std::int64_t n = 1; n <= kRecords; ++n) {
            std::string record = std::to_string(n);
            record.resize(common::chk::layout().length(), ' ');
            bytes += record;
        }
        ok_ = !folder_.empty() &&
              disk_->write_bytes_atomic(common::data_file(block_, common::ext::kChecks), bytes);
    }
    ~RegisterDrive() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    RegisterDrive(const RegisterDrive&) = delete;
    RegisterDrive& operator=(const RegisterDrive&) = delete;

    bool ok() const { return ok_; }
    const platform::Disk& disk() const { return *disk_; }
    const common::CommonBlock& block() const { return block_; }

  private:
    std::string folder_;
    std::unique_ptr<platform::HostDisk> disk_;
    common::CommonBlock block_;
    bool ok_ = false;
};

void BM_RegisterByCursor(benchmark::State& state) {
    RegisterDrive drive;
    if (!drive.ok()) return state.SkipWithError("cannot write the register");
    for (auto _ : state) {
        auto cursor = common::RecordCursor::open(drive.disk(), drive.block(), common::ext::kChecks,
                                                 common::chk::layout());
        if (!cursor) return state.SkipWithError("cannot open the register");
        while (cursor->position() < kRecords) {
            platform::Result<common::Record> record = cursor->next();
            if (!record) return state.SkipWithError("cannot read the register");
            benchmark::DoNotOptimize(record->bytes().data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RegisterByCursor)->Unit(benchmark::kMillisecond);

void BM_RegisterByReadDataRecord(benchmark::State& state) {
    RegisterDrive drive;
    if (!drive.ok()) return state.SkipWithError("cannot write the register");
    for (auto _ : state) {
        for (std::int64_t n = 1; n <= kRecords; ++n) {
            platform::Result<common::Record> record = common::read_data_record(
                drive.disk(), drive.block(), common::ext::kChecks, common::chk::layout(), n);
            if (!record) return state.SkipWithError("cannot read the register");
            benchmark::DoNotOptimize(record->bytes().data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RegisterByReadDataRecord)->Unit(benchmark::kMillisecond);

}  // namespace
