// EMP: the employee master (.EMP) and its working copy (.WRK); adding an employee also writes
// the year-to-date files and the counters file (common/counters.h).
//
// Counts read from .KEY are never trusted for allocation or for reading past the data files:
// loops over records stop at the end of the file, where every further record would be blank.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/layout.h"
#include "platform/files.h"

namespace common {

// An employee number as stored: 4 digits with leading zeros (12 → "0012").
std::string employee_number_text(long long number);

// Record n of .EMP (or of .WRK, with ext::kWorkingEmployees), 281 bytes.
platform::Result<Record> read_employee(const platform::Disk& disk, const CommonBlock& block,
                                       std::int64_t n, std::string_view extension);
platform::Status write_employee(const platform::Disk& disk, const CommonBlock& block,
                                std::int64_t n, const Record& record, std::string_view extension);

// The one scan of .EMP: calls `visit(record)` for records 1 to min(last, records in the file),
// in order, until it returns true, through one open of the file; gives the number of the record
// it stopped at, or 0. A record that cannot be read is handed to `failed`: true goes on with the
// next record, false (or no `failed`) stops the scan with that Status.
using EmployeeVisit = std::function<bool(const Record& employee)>;
using ReadFailure = std::function<bool(const platform::Status& status)>;
platform::Result<std::int64_t> scan_employees(const platform::Disk& disk, const CommonBlock& block,
                                              std::int64_t last, const EmployeeVisit& visit,
                                              const ReadFailure& failed = {});

// `emp_number_exists`: whether any record of .EMP, 1 to (file length ÷ 281), holds this
// employee number, compared as numbers (12 and 0012 match).
platform::Result<bool> emp_number_exists(const platform::Disk& disk, const CommonBlock& block,
                                         double employee_number);

// `find_emp_record`: the first record, from 1 up to the employee count of counters record 1,
// whose first 4 characters read as this number. 0 when none does (the number is expected to
// exist; the search also stops at the end of .EMP).
platform::Result<std::int64_t> find_emp_record(const platform::Disk& disk, const CommonBlock& block,
                                               double employee_number);

// Adding a record (the employee screen is the only writer), in this order: read counters
// record 1; the new record number n is the employee count + 1; write the record at n into .EMP
// and .WRK; write a blank (458 spaces) year-to-date record at n into .YTD and .BAK; write
// counters record 1 with count + 1 and the greater of the stored highest number and the new
// employee number. Returns n. Refused before anything is written when the count is damaged
// (not a whole number from 0 up to the records of .EMP: 63, see checked_count) or count + 1
// does not fit its counter (kOverflowError of common/counters.h).
// The writes are one write group (common/write_group.h): a failing write, or a program stopped
// in the middle of them, leaves every file as it was before the add.
platform::Result<std::int64_t> add_employee_record(const platform::Disk& disk,
                                                   const CommonBlock& block, const Record& record);

}  // namespace common
