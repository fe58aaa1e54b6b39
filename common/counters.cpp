// The counters file (see counters.h).
#include "common/counters.h"

#include <cctype>

#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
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

namespace {

// The file a counters record counts, with its record length and what its count is called.
struct Counted {
    std::string_view extension;
    std::size_t record_length;
    const char* what;
};

Counted counted_file(int record) {
    switch (record) {
        case counters::kEmployees:
            return {ext::kEmployees, emp::layout().length(), "employee"};
        case counters::kPayroll:
            return {ext::kPayroll, pay::layout().length(), "payroll entry"};
        case counters::kPrepaid:
            return {ext::kPrepaid, pre::layout().length(), "pre-paid check"};
        default:
            return {ext::kChecks, chk::layout().length(), "check register"};
    }
}

// The field as a whole number, when it is one as the programs print it: blanks around an
// optional sign and up to 18 digits. Blanks alone are 0.
std::optional<long long> whole_count(std::string_view field) {
    const auto first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    std::string_view text = field.substr(first, field.find_last_not_of(' ') + 1 - first);
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// The field as the operator would see it: printable characters as they are, others as codes.
std::string shown(std::string_view field) {
    std::string out;
    for (unsigned char c : field) {
        if (c >= 32 && c < 127)
            out += static_cast<char>(c);
        else
            out += "<" + std::to_string(c) + ">";
    }
    return out;
}

}  // namespace

platform::Result<long long> checked_count(const platform::Disk& disk, const CommonBlock& block,
                                          int record, const CounterRecord& counters) {
    if (!valid_counter_record(record)) return bad_counter_record(record);
    const Counted counted = counted_file(record);
    const std::string where =
        data_file(block, ext::kCounters) + " record " + std::to_string(record) + ": ";
    std::optional<long long> count = whole_count(counters.first);
    if (!count || *count < 0)
        return platform::Status(
            platform::dos_error::kBadRecordNumber,
            where + "damaged " + counted.what + " count \"" + shown(counters.first) + "\"");
    const std::string file = data_file(block, counted.extension);
    std::int64_t records = 0;
    platform::Result<std::int64_t> length = disk.file_length(file);
    if (length)
        records = *length / static_cast<std::int64_t>(counted.record_length);
    else if (length.status().error() != platform::dos_error::kFileNotFound)
        return length.status();
    if (*count > records) {
        std::string name = file.substr(file.find_last_of("\\:") + 1);
        return platform::Status(platform::dos_error::kBadRecordNumber,
                                where + std::to_string(*count) + " counted, " + name + " holds " +
                                    std::to_string(records));
    }
    return *count;
}

platform::Result<long long> read_checked_count(const platform::Disk& disk, const CommonBlock& block,
                                               int record) {
    platform::Result<CounterRecord> counters = read_counters(disk, block, record);
    if (!counters) return counters.status();
    return checked_count(disk, block, record, *counters);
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
