// One record of a data file read or written through its layout: open the file for random
// access with the layout's record length, read or write the record, close it at once (nothing
// stays open between functions). A scan over many records opens the file once, through a
// RecordCursor. Failures come back as the Status of the file operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/layout.h"
#include "platform/files.h"

namespace common {

// Record n (n >= 1) of data_path + company_prefix + "." + extension. A record past the end of
// the file, or the missing tail of a short one, reads as spaces. A missing file is created
// empty, as every open for random access does.
platform::Result<Record> read_data_record(const platform::Disk& disk, const CommonBlock& block,
                                          std::string_view extension, const RecordLayout& layout,
                                          std::int64_t n);
// Writes the record whole at number n.
platform::Status write_data_record(const platform::Disk& disk, const CommonBlock& block,
                                   std::string_view extension, std::int64_t n,
                                   const Record& record);
// The number of whole records of that length the file holds (a missing file is created empty).
platform::Result<std::int64_t> data_record_count(const platform::Disk& disk,
                                                 const CommonBlock& block,
                                                 std::string_view extension,
                                                 std::size_t record_length);

// One data file open for random access through its layout, for a scan: open once, then read
// record n or the next one. Move-only; the file closes with the cursor.
class RecordCursor {
  public:
    RecordCursor() = default;

    // Opens (creating a missing file, as every open for random access does).
    static platform::Result<RecordCursor> open(const platform::Disk& disk,
                                               std::string_view dos_path,
                                               const RecordLayout& layout);
    // data_path + company_prefix + "." + extension.
    static platform::Result<RecordCursor> open(const platform::Disk& disk, const CommonBlock& block,
                                               std::string_view extension,
                                               const RecordLayout& layout);

    // The number of whole records the file holds now.
    std::int64_t count() const { return file_.record_count(); }
    // The record last read or written, or tried (so that next() goes past a record that failed);
    // 0 before the first.
    std::int64_t position() const { return position_; }
    // Record n (n >= 1), which becomes the position; past the end it reads as spaces.
    platform::Result<Record> read(std::int64_t n);
    // The record after the position (record 1 first).
    platform::Result<Record> next() { return read(position_ + 1); }
    // Writes the record whole at number n, which becomes the position.
    platform::Status write(std::int64_t n, const Record& record);

  private:
    RecordCursor(platform::RecordFile file, const RecordLayout& layout)
        : layout_(&layout), file_(std::move(file)) {}

    const RecordLayout* layout_ = nullptr;
    platform::RecordFile file_;
    std::int64_t position_ = 0;
    std::string bytes_;
};

}  // namespace common
