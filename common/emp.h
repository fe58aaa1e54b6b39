// EMP: the employee master (.EMP), its working copy (.WRK) and the counters file (.KEY).
//
// Counters file: four 12-byte records, each two 6-character text fields. A counter is stored as
// the number's printed form, left-aligned (12 is " 12   ") and read with VAL, so an all-space
// field reads 0. Record 1: employee records, highest employee number in use; record 2: .PAY
// entries, spaces; record 3: .PRE records, spaces; record 4: .CHK records, the last check
// number used (5 digits). Every function opens the file, uses it and closes it at once.
//
// Counts read from .KEY are never trusted for allocation or for reading past the data files:
// loops over records stop at the end of the file, where every further record would be blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/layout.h"
#include "platform/files.h"

namespace common {

// BASIC's "Overflow": a counter whose printed form does not fit its 6 characters.
inline constexpr int kOverflowError = 6;

namespace counters {
inline constexpr int kEmployees = 1;  // employee records; highest employee number in use
inline constexpr int kPayroll = 2;    // .PAY entries; spaces
inline constexpr int kPrepaid = 3;    // .PRE records; spaces
inline constexpr int kRegister = 4;   // .CHK records; last check number used
inline constexpr std::size_t kFieldWidth = 6;
const RecordLayout& layout();  // 12 bytes: "count", "second"
}  // namespace counters

// One record of the counters file, its two 6-character fields as stored.
struct CounterRecord {
    std::string first = std::string(counters::kFieldWidth, ' ');
    std::string second = std::string(counters::kFieldWidth, ' ');

    // The fields read with VAL, taken to the nearest whole number: blanks and garbage give 0.
    long long count() const;
    long long second_number() const;
};

// The stored form of a counter: STR$ of n left-aligned in 6 characters (12 → " 12   ",
// -3 → "-3    "). nullopt when it does not fit (above 99999 or below -99999).
std::optional<std::string> counter_field(long long n);

// Counters record 1..4 (63 for another record number).
platform::Result<CounterRecord> read_counters(const platform::Disk& disk, const CommonBlock& block,
                                              int record);
// Writes both fields as given (each cut or blank-filled to 6 characters).
platform::Status write_counters(const platform::Disk& disk, const CommonBlock& block, int record,
                                const CounterRecord& counters);
// Writes `count` in its stored form as the first field and `second` as the second field
// (blank-filled; spaces when empty). kOverflowError, writing nothing, when the count does not
// fit.
platform::Status write_count(const platform::Disk& disk, const CommonBlock& block, int record,
                             long long count, std::string_view second = "");

// An employee number as stored: 4 digits with leading zeros (12 → "0012").
std::string employee_number_text(long long number);

// Record n of .EMP (or of .WRK, with ext::kWorkingEmployees), 281 bytes.
platform::Result<Record> read_employee(const platform::Disk& disk, const CommonBlock& block,
                                       std::int64_t n, std::string_view extension);
platform::Status write_employee(const platform::Disk& disk, const CommonBlock& block,
                                std::int64_t n, const Record& record, std::string_view extension);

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
// employee number. Returns n. Refused before anything is written when n would not be a valid
// record number (a negative count: 63) or count + 1 does not fit its counter (kOverflowError).
// A failing write stops the sequence there and returns its Status.
platform::Result<std::int64_t> add_employee_record(const platform::Disk& disk,
                                                   const CommonBlock& block, const Record& record);

}  // namespace common
