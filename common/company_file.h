// SET: the company information file, data_path + "000001.SET" (the prefix is written directly:
// the file is read before company_prefix is set). One 308-byte record, record 1: 39 text fields
// back to back, each stored exactly as the company screen's field of the same number holds it.
// A file of exactly 272 or 278 bytes is an older release's, which CONVERT handles; only its
// length is looked at here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/layout.h"
#include "platform/files.h"

namespace common::company {

// Record field index = screen field number − 1.
enum Field : std::size_t {
    owners,            // 35
    company_name,      // 35
    street_address,    // 35
    city_state_zip,    // 35
    phone_area,        // 3
    phone_exchange,    // 3
    phone_number,      // 4
    pay_frequency,     // 1: W B S M A
    federal_id,        // 15
    state_id,          // 15
    sui_percent,       // 2: whole percent
    sui_tenths,        // 1
    training_percent,  // 2
    training_tenths,   // 1
    deduction_name_1,  // 15 each
    deduction_name_2,
    deduction_name_3,
    deduction_name_4,
    stub_mode,         // 1: "C" checks and stubs, "S" stubs only
    condensed_code_1,  // fields 20 to 29: 3 each, a byte value in decimal or blanks
    normal_code_1 = condensed_code_1 + 10,  // fields 30 to 39
    kFieldCount = normal_code_1 + 10,
};
inline constexpr int kPrinterCodes = 10;
inline constexpr std::int64_t kOlderLength272 = 272;
inline constexpr std::int64_t kOlderLength278 = 278;

const RecordLayout& layout();  // 308

using Fields = std::array<std::string, kFieldCount>;

// data_path + "000001.SET".
std::string file_name(std::string_view data_path);

// Read: record 1 cut into the 39 fields by their widths (a short file gives blank-filled
// fields). A missing file is created empty, as every open for random access does; probe first.
platform::Result<Fields> read_company(const platform::Disk& disk, std::string_view data_path);
// Write: the 39 texts, each cut or blank-filled to its width, joined as record 1 (a missing file
// is created).
platform::Status write_company(const platform::Disk& disk, std::string_view data_path,
                               const Fields& fields);
// The existence probe: 0 when the file exists, 53 when no company has been entered yet.
platform::Status probe_company(const platform::Disk& disk, std::string_view data_path);
// The file's length in bytes (308 now; 272 and 278 are the older layouts); 53 when missing.
platform::Result<std::int64_t> company_file_length(const platform::Disk& disk,
                                                   std::string_view data_path);

}  // namespace common::company
