// The employee master, its working copy and the counters file (see emp.h).
#include "common/emp.h"

#include <algorithm>
#include <limits>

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

std::string employee_number_text(long long number) {
    return zero_pad(number, 4);
}

platform::Result<Record> read_employee(const platform::Disk& disk, const CommonBlock& block,
                                       std::int64_t n, std::string_view extension) {
    return read_data_record(disk, block, extension, emp::layout(), n);
}

platform::Status write_employee(const platform::Disk& disk, const CommonBlock& block,
                                std::int64_t n, const Record& record, std::string_view extension) {
    return write_data_record(disk, block, extension, n, Record(emp::layout(), record.bytes()));
}

namespace {

// Calls `visit(n, record)` for records 1 to min(last, records in .EMP) until it returns true;
// gives the number of the record it stopped at, or 0.
template <class Visit>
platform::Result<std::int64_t> scan_employees(const platform::Disk& disk, const CommonBlock& block,
                                              std::int64_t last, Visit visit) {
    auto file = disk.open_random(data_file(block, ext::kEmployees), emp::layout().length());
    if (!file) return file.status();
    const std::int64_t end = std::min(last, file->record_count());
    std::string bytes;
    for (std::int64_t n = 1; n <= end; ++n) {
        platform::Status status = file->read(n, bytes);
        if (!status) return status;
        if (visit(Record(emp::layout(), bytes))) return n;
    }
    return std::int64_t{0};
}

bool holds_number(const Record& record, double employee_number) {
    return basic_val(record.text(emp::employee_number)) == employee_number;
}

}  // namespace

platform::Result<bool> emp_number_exists(const platform::Disk& disk, const CommonBlock& block,
                                         double employee_number) {
    auto found =
        scan_employees(disk, block, std::numeric_limits<std::int64_t>::max(),
                       [&](const Record& record) { return holds_number(record, employee_number); });
    if (!found) return found.status();
    return *found != 0;
}

platform::Result<std::int64_t> find_emp_record(const platform::Disk& disk, const CommonBlock& block,
                                               double employee_number) {
    auto counts = read_counters(disk, block, counters::kEmployees);
    if (!counts) return counts.status();
    return scan_employees(disk, block, counts->count(), [&](const Record& record) {
        return holds_number(record, employee_number);
    });
}

platform::Result<std::int64_t> add_employee_record(const platform::Disk& disk,
                                                   const CommonBlock& block, const Record& record) {
    auto counts = read_counters(disk, block, counters::kEmployees);
    if (!counts) return counts.status();
    const long long count = counts->count();
    if (count < 0)
        return platform::Status(platform::dos_error::kBadRecordNumber,
                                "negative employee count in the counters file");
    const long long n = count + 1;
    const long long number = whole_number(basic_val(record.text(emp::employee_number)));
    std::optional<std::string> count_text = counter_field(n);
    // A new highest number is stored in its printed form; otherwise the old field stays as is.
    std::optional<std::string> highest_text =
        number > counts->second_number() ? counter_field(number) : counts->second;
    if (!count_text || !highest_text)
        return platform::Status(kOverflowError, "employee count out of range");

    const Record employee(emp::layout(), record.bytes());
    const Record blank_ytd(ytd::layout());
    platform::Status status = write_data_record(disk, block, ext::kEmployees, n, employee);
    if (status) status = write_data_record(disk, block, ext::kWorkingEmployees, n, employee);
    if (status) status = write_data_record(disk, block, ext::kYearToDate, n, blank_ytd);
    if (status) status = write_data_record(disk, block, ext::kWorkingYearToDate, n, blank_ytd);
    if (status)
        status = write_counters(disk, block, counters::kEmployees,
                                CounterRecord{*count_text, *highest_text});
    if (!status) return status;
    return static_cast<std::int64_t>(n);
}

}  // namespace common
