// The pending payroll: whether the working files (.BAK, .WRK) hold postings that the kept files
// (.YTD, .EMP) do not have yet. Every posting marks it; the payroll run clears it once it has
// closed the payroll. While it is pending, SETUP's start-of-run refresh of the working copies
// is skipped, so a restart between entry and run keeps what was prepared.
//
// The mark is a file of our own beside the data files, data_path + company_prefix + ".PND"
// (no program of the system or its siblings uses that name); an entry count above 0 in counters
// record 2 also counts as pending, which covers a payroll prepared before the mark existed.
#pragma once

#include <string_view>

#include "common/common_block.h"
#include "platform/files.h"

namespace common {

namespace ext {
inline constexpr std::string_view kPendingPayroll = "PND";
// BATCHRUN's progress file: present from the start of a payroll run until it has closed.
inline constexpr std::string_view kPayrollRun = "RUN";
// BATCHRUN's copy of the entries that stay in .PAY after a run, until the run has closed.
inline constexpr std::string_view kKeptEntries = "RPY";
// BATCHRUN's .BAK as the close leaves it (the kept year-to-date with the postings of the
// entries that stay), until the run has closed.
inline constexpr std::string_view kKeptWorkingYearToDate = "RBK";
}  // namespace ext

// True while a payroll run has begun and not closed: 1989TALY then hands over to BATCHRUN to
// finish it before anything else touches the prepared payroll.
bool payroll_run_unfinished(const platform::Disk& disk, const CommonBlock& block);

// True while anything is pending: the mark exists or .PAY holds entries. A counters file that
// cannot be read counts as pending (the copies would destroy what cannot be checked).
bool payroll_pending(const platform::Disk& disk, const CommonBlock& block);

// Sets the mark (before the first write of a posting). Writing it again is harmless.
platform::Status mark_payroll_pending(const platform::Disk& disk, const CommonBlock& block);

// Removes the mark: the payroll has been closed. A missing mark is not an error.
platform::Status clear_payroll_pending(const platform::Disk& disk, const CommonBlock& block);

}  // namespace common
