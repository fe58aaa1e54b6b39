// Which quarters have been reported: QTRBOOKS records each quarter-end report it prints, so
// that a later change to a filed quarter (a void of one of its checks) goes to the quarter of
// the change instead, as an adjustment, and the filed figures stay as filed.
//
// data_path + prefix + ".QTR", a file of this package's own: one line per report printed,
// "REPORTED|quarter|MM-DD-YYYY" CR LF, in the order printed. Unreadable lines are passed over.
// DELETE YTD deletes it with the year's data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "platform/files.h"

namespace common {

namespace ext {
inline constexpr std::string_view kQuarterReports = "QTR";
}

struct QuarterReported {
    int quarter = 0;
    std::string date;  // MM-DD-YYYY
};

// Every report recorded (a missing file: none).
platform::Result<std::vector<QuarterReported>> quarters_reported(const platform::Disk& disk,
                                                                 const CommonBlock& block);
// True when quarter q has been reported at least once.
platform::Result<bool> quarter_reported(const platform::Disk& disk, const CommonBlock& block,
                                        int quarter);
// Appends the line of a report of quarter q printed on `date`.
platform::Status record_quarter_reported(const platform::Disk& disk, const CommonBlock& block,
                                         int quarter, std::string_view date);

}  // namespace common
