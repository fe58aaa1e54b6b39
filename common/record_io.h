// One record of a data file read or written through its layout: open the file for random
// access with the layout's record length, read or write the record, close it at once (nothing
// stays open between functions). Failures come back as the Status of the file operation.
#pragma once

#include <cstdint>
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

}  // namespace common
