#include "common/quarter_reports.h"

#include "common/names.h"

namespace common {

namespace {

constexpr std::string_view kTag = "REPORTED|";

}  // namespace

platform::Result<std::vector<QuarterReported>> quarters_reported(const platform::Disk& disk,
                                                                 const CommonBlock& block) {
    std::vector<QuarterReported> reported;
    platform::Result<std::vector<std::string>> lines =
        disk.read_lines(data_file(block, ext::kQuarterReports));
    if (!lines) {
        if (lines.status().error() == platform::dos_error::kFileNotFound) return reported;
        return lines.status();
    }
    for (const std::string& line : *lines) {
        // REPORTED|q|MM-DD-YYYY
        if (line.size() != kTag.size() + 12 || !line.starts_with(kTag) ||
            line[kTag.size() + 1] != '|')
            continue;
        const char q = line[kTag.size()];
        if (q < '1' || q > '4') continue;
        reported.push_back({q - '0', line.substr(kTag.size() + 2)});
    }
    return reported;
}

platform::Result<bool> quarter_reported(const platform::Disk& disk, const CommonBlock& block,
                                        int quarter) {
    platform::Result<std::vector<QuarterReported>> reported = quarters_reported(disk, block);
    if (!reported) return reported.status();
    for (const QuarterReported& r : *reported)
        if (r.quarter == quarter) return true;
    return false;
}

platform::Status record_quarter_reported(const platform::Disk& disk, const CommonBlock& block,
                                         int quarter, std::string_view date) {
    const std::string path = data_file(block, ext::kQuarterReports);
    platform::Result<platform::RecordFile> file = disk.open_random(path, 1);
    if (!file) return file.status();
    std::unique_ptr<platform::RandomFile> raw = file->release();
    const std::string line =
        std::string(kTag) + std::to_string(quarter) + "|" + std::string(date) + "\r\n";
    platform::Status status = raw->write_at(raw->size(), line);
    raw.reset();
    if (status) status = disk.flush(path);
    return status;
}

}  // namespace common
