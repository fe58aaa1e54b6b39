// COMMON: the shared block that every program of the system declares in the same order and
// that survives every hand-over. At the start of a run every text is empty and every number 0.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace common {

struct CommonBlock {
    // Company part (filled by SETUP from the company file).
    std::string company_prefix;   // "000001" once the company is loaded, else empty
    std::string owners;           // 35
    std::string federal_id;       // 15
    std::string state_id;         // 15
    double sui_rate = 0;          // fraction: 3.4 % is 0.034
    double training_rate = 0;     // fraction
    std::string pay_frequency;    // 1: W B S M A
    std::string company_name;     // 35
    std::string company_address;  // 35
    std::string company_city;     // 35
    std::string company_phone;    // 12: "AAA EEE-NNNN"
    // Hand-over part.
    double function_code = 0;
    double started = 0;
    std::string period_from;
    std::string period_to;
    std::string normal_print;
    std::string condensed_print;
    // Configuration part (DRIVE.FL lines 1 to 6).
    std::string program_path;
    std::string data_path;
    std::string display_type;
    std::string register_printer;
    std::string check_printer;
    std::string version_line;
    std::array<std::string, 4> deduction_names;  // 15 each, right-aligned
    std::string stub_mode;                       // "C" checks and stubs, "S" stubs only
    std::string check_number;                    // 5 digits

    bool operator==(const CommonBlock&) const = default;

    // The function code as a whole number (the programs compare it with whole codes). A value
    // that is no whole number within the range of a BASIC integer (NaN, infinities, 1e300, a
    // fraction: only damage makes one) is kNoCode, which matches no function.
    static constexpr int kNoCode = -1;
    int code() const;

    // Every value in declaration order, texts as any bytes and numbers exactly, as one byte
    // string; `deserialise` gives false (and an empty block) on bytes that are not such a
    // string.
    std::string serialise() const;
    static bool deserialise(std::string_view bytes, CommonBlock& block);
};

// A 401(k) deduction: deduction 3 or 4 (numbered 1 to 4) whose company name holds "401"
// anywhere. The pay calculation takes it off the wages subject to federal and state income
// tax; the quarter and year reports take the year's amounts off the income-tax wages.
bool is_401k_deduction(int deduction, std::string_view name);

}  // namespace common
