// Record-at-a-time access to the data files (see record_io.h).
#include "common/record_io.h"

#include <string>

#include "common/names.h"

namespace common {

platform::Result<Record> read_data_record(const platform::Disk& disk, const CommonBlock& block,
                                          std::string_view extension, const RecordLayout& layout,
                                          std::int64_t n) {
    auto file = disk.open_random(data_file(block, extension), layout.length());
    if (!file) return file.status();
    std::string bytes;
    platform::Status status = file->read(n, bytes);
    if (!status) return status;
    return Record(layout, bytes);
}

platform::Status write_data_record(const platform::Disk& disk, const CommonBlock& block,
                                   std::string_view extension, std::int64_t n,
                                   const Record& record) {
    auto file = disk.open_random(data_file(block, extension), record.layout().length());
    if (!file) return file.status();
    return file->write(n, record.bytes());
}

platform::Result<std::int64_t> data_record_count(const platform::Disk& disk,
                                                 const CommonBlock& block,
                                                 std::string_view extension,
                                                 std::size_t record_length) {
    auto file = disk.open_random(data_file(block, extension), record_length);
    if (!file) return file.status();
    return file->record_count();
}

}  // namespace common
