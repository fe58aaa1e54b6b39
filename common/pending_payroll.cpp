#include "common/pending_payroll.h"

#include "common/counters.h"
#include "common/emp.h"
#include "common/names.h"

namespace common {

namespace {
constexpr std::string_view kMarkText = "PAYROLL PREPARED, NOT YET RUN\r\n";
}

bool payroll_pending(const platform::Disk& disk, const CommonBlock& block) {
    if (disk.probe(data_file(block, ext::kPendingPayroll))) return true;
    // No counters file yet (a new installation): nothing can be pending.
    if (!disk.probe(data_file(block, ext::kCounters))) return false;
    platform::Result<CounterRecord> entries = read_counters(disk, block, counters::kPayroll);
    return !entries || entries->count() > 0;
}

bool payroll_run_unfinished(const platform::Disk& disk, const CommonBlock& block) {
    return static_cast<bool>(disk.probe(data_file(block, ext::kPayrollRun)));
}

platform::Status mark_payroll_pending(const platform::Disk& disk, const CommonBlock& block) {
    const std::string mark = data_file(block, ext::kPendingPayroll);
    if (disk.probe(mark)) return {};
    return disk.write_bytes_atomic(mark, kMarkText);
}

platform::Status clear_payroll_pending(const platform::Disk& disk, const CommonBlock& block) {
    platform::Status removed = disk.remove(data_file(block, ext::kPendingPayroll));
    if (!removed && removed.error() == platform::dos_error::kFileNotFound) return {};
    return removed;
}

}  // namespace common
