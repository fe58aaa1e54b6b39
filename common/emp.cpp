// The employee master and its working copy (see emp.h).
#include "common/emp.h"

#include <algorithm>
#include <limits>

#include "common/counters.h"
#include "common/emp_layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/record_io.h"
#include "common/write_group.h"

namespace common {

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

platform::Result<std::int64_t> scan_employees(const platform::Disk& disk, const CommonBlock& block,
                                              std::int64_t last, const EmployeeVisit& visit,
                                              const ReadFailure& failed) {
    auto cursor = RecordCursor::open(disk, block, ext::kEmployees, emp::layout());
    if (!cursor) return cursor.status();
    // Records past the end of the file read as blanks: a count larger than the file need not be
    // walked.
    const std::int64_t end = std::min(last, cursor->count());
    while (cursor->position() < end) {
        platform::Result<Record> record = cursor->next();
        if (!record) {
            if (failed && failed(record.status())) continue;
            return record.status();
        }
        if (visit(*record)) return cursor->position();
    }
    return std::int64_t{0};
}

namespace {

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
    // A damaged count would put the new employee over one on file: refused, nothing written.
    // A checked count is at most the records of .EMP, so count + 1 cannot overflow.
    platform::Result<long long> count = checked_count(disk, block, counters::kEmployees, *counts);
    if (!count) return count.status();
    const long long n = *count + 1;
    const long long number = whole_number(basic_val(record.text(emp::employee_number)));
    std::optional<std::string> count_text = counter_field(n);
    // A new highest number is stored in its printed form; otherwise the old field stays as is.
    std::optional<std::string> highest_text =
        number > counts->second_number() ? counter_field(number) : counts->second;
    if (!count_text || !highest_text)
        return platform::Status(kOverflowError, "employee count out of range");

    const Record employee(emp::layout(), record.bytes());
    const Record blank_ytd(ytd::layout());
    WriteGroup group(disk, block,
                     "ADD EMPLOYEE " + std::string(employee.text(emp::employee_number)));
    platform::Status status = write_data_record(group, block, ext::kEmployees, n, employee);
    if (status) status = write_data_record(group, block, ext::kWorkingEmployees, n, employee);
    if (status) status = write_data_record(group, block, ext::kYearToDate, n, blank_ytd);
    if (status) status = write_data_record(group, block, ext::kWorkingYearToDate, n, blank_ytd);
    if (status)
        status = write_counters(group, block, counters::kEmployees,
                                CounterRecord{*count_text, *highest_text});
    if (status) status = group.commit();
    if (!status) return status;
    return static_cast<std::int64_t>(n);
}

}  // namespace common
