// The counters file (see counters.h).
#include "common/counters.h"

#include "common/money.h"
#include "common/names.h"
#include "common/record_io.h"

namespace common {

namespace counters {
const RecordLayout& layout() {
    static const RecordLayout kLayout(
        "KEY", {
                   {"count", static_cast<int>(kFieldWidth), Encoding::kText},
                   {"second", static_cast<int>(kFieldWidth), Encoding::kText},
               });
    return kLayout;
}
}  // namespace counters

long long CounterRecord::count() const {
    return whole_number(basic_val(first));
}
long long CounterRecord::second_number() const {
    return whole_number(basic_val(second));
}

std::optional<std::string> counter_field(long long n) {
    std::string text = basic_str(static_cast<double>(n));
    if (text.size() > counters::kFieldWidth) return std::nullopt;
    text.resize(counters::kFieldWidth, ' ');
    return text;
}

namespace {

platform::Status bad_counter_record(int record) {
    return platform::Status(platform::dos_error::kBadRecordNumber,
                            "no counters record " + std::to_string(record));
}

bool valid_counter_record(int record) {
    return record >= counters::kEmployees && record <= counters::kRegister;
}

}  // namespace

platform::Result<CounterRecord> read_counters(const platform::Disk& disk, const CommonBlock& block,
                                              int record) {
    if (!valid_counter_record(record)) return bad_counter_record(record);
    auto read = read_data_record(disk, block, ext::kCounters, counters::layout(), record);
    if (!read) return read.status();
    return CounterRecord{std::string(read->text(0)), std::string(read->text(1))};
}

platform::Status write_counters(const platform::Disk& disk, const CommonBlock& block, int record,
                                const CounterRecord& values) {
    if (!valid_counter_record(record)) return bad_counter_record(record);
    Record bytes(counters::layout());
    bytes.set_text(0, values.first);
    bytes.set_text(1, values.second);
    return write_data_record(disk, block, ext::kCounters, record, bytes);
}

platform::Status write_count(const platform::Disk& disk, const CommonBlock& block, int record,
                             long long count, std::string_view second) {
    std::optional<std::string> first = counter_field(count);
    if (!first)
        return platform::Status(kOverflowError, "count " + std::to_string(count) +
                                                    " does not fit counters record " +
                                                    std::to_string(record));
    return write_counters(disk, block, record, CounterRecord{*first, std::string(second)});
}

platform::Status create_counters_file(const platform::Disk& disk, const CommonBlock& block) {
    const std::string path = data_file(block, ext::kCounters);
    platform::Status present = disk.probe(path);
    if (present || present.error() != platform::dos_error::kFileNotFound) return present;
    auto file = disk.open_random(path, counters::kRecordCount * counters::layout().length());
    if (!file) return file.status();
    return file->write(1, "");
}

}  // namespace common
