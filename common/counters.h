// The counters file (.KEY): four 12-byte records, each two 6-character text fields. A counter
// is stored as the number's printed form, left-aligned (12 is " 12   ") and read with VAL, so
// an all-space field reads 0. Record 1: employee records, highest employee number in use;
// record 2: .PAY entries, spaces; record 3: .PRE records, spaces; record 4: .CHK records, the
// last check number used (5 digits). Every function opens the file, uses it and closes it at
// once.
#pragma once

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
inline constexpr std::size_t kRecordCount = 4;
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

// A count the records are numbered by, checked before anything is written by it: the first
// field of counters record `record` must be blank or a whole number (sign and digits only) from
// 0 up to the records the counted file holds (.EMP for record 1, .PAY, .PRE, .CHK for 2, 3, 4;
// a missing file holds none). Anything else is damage: 63 with a context naming the counters
// file, the record, what was found there and, for a count above its file, the file.
platform::Result<long long> checked_count(const platform::Disk& disk, const CommonBlock& block,
                                          int record, const CounterRecord& counters);
platform::Result<long long> read_checked_count(const platform::Disk& disk, const CommonBlock& block,
                                               int record);

// Creates a missing counters file as four blank records (48 spaces: every count 0). Leaves a
// file that exists as it is.
platform::Status create_counters_file(const platform::Disk& disk, const CommonBlock& block);

}  // namespace common
