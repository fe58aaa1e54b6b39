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

platform::Result<RecordCursor> RecordCursor::open(const platform::Disk& disk,
                                                  std::string_view dos_path,
                                                  const RecordLayout& layout) {
    auto file = disk.open_random(dos_path, layout.length());
    if (!file) return file.status();
    return RecordCursor(std::move(*file), layout);
}

platform::Result<RecordCursor> RecordCursor::open(const platform::Disk& disk,
                                                  const CommonBlock& block,
                                                  std::string_view extension,
                                                  const RecordLayout& layout) {
    return open(disk, data_file(block, extension), layout);
}

platform::Result<Record> RecordCursor::read(std::int64_t n) {
    if (layout_ == nullptr)
        return platform::Status(platform::dos_error::kBadFileNameOrNumber, "file not open");
    platform::Status status = file_.read(n, bytes_);
    if (n >= 1) position_ = n;
    if (!status) return status;
    return Record(*layout_, bytes_);
}

platform::Status RecordCursor::write(std::int64_t n, const Record& record) {
    platform::Status status = file_.write(n, record.bytes());
    if (n >= 1) position_ = n;
    return status;
}

}  // namespace common
