// The payroll transaction and history files as field tables: the payroll entry (170), .PAY and
// .PRE (217), the check register .CHK (94), the year-to-date totals .YTD/.BAK (458), the last
// nets .NET (9) and the sort work file .SRT (25). Record lengths come from the tables. These
// layouts are shared with BATCHRUN, QTRBOOKS and CONVERT and with files users already have;
// they are byte-exact.
//
// Encodings: text and right-aligned number text as the form editor leaves them, money text
// (money_text, left-aligned), MBF singles, int16 low byte first. Blanks read as zero everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "common/layout.h"
#include "platform/files.h"

namespace common {

// `payroll_entry`: the 27 fields of the payroll entry screen, 170 characters. Field No. n of
// the entry table is index n − 1 here.
namespace entry {
enum Field : std::size_t {
    reg_hours_1,
    ot_hours_1,
    dt_hours_1,
    temp_rate_1,
    perm_rate_1,
    reg_hours_2,
    ot_hours_2,
    dt_hours_2,
    temp_rate_2,
    perm_rate_2,  // 10
    bonus_percent,
    bonus_base,
    tips,
    meals,
    alt_frequency,
    entry_wc_code,
    entry_check_number,
    vac_term_flag,
    gross_override,
    federal_override,  // 20
    fica_override,
    state_override,
    sdi_override,
    deduction_override_1,
    deduction_override_2,
    deduction_override_3,
    deduction_override_4,  // 27
    kFieldCount
};
const RecordLayout& layout();  // 170
using Texts = std::array<std::string, kFieldCount>;
}  // namespace entry

// `pay_record` (.PAY): employee number, the 27 entry fields (record field n is entry field No.
// n), 7 spaces, then the nine amounts computed when the entry was accepted, as singles. 217 =
// the 27 widths + 47. Record n is the entry with reference number n, 1 <= n <= counters
// record 2.
namespace pay {
enum Field : std::size_t {
    employee_number,
    // 1..27: the entry fields, see entry_field()
    filler = entry::kFieldCount + 1,
    gross,
    federal_tax,
    fica,
    state_tax,
    sdi,
    deduction_1,
    deduction_2,
    deduction_3,
    deduction_4,
    kFieldCount
};
constexpr std::size_t entry_field(entry::Field field) {
    return field + 1;
}
const RecordLayout& layout();  // 217
}  // namespace pay

// `prepaid_record` (.PRE): employee number, the 27 entry fields, the voided check's department
// and workers' comp code (spaces in a pre-paid record), `entry_kind` (" " paid at once, "1" the
// reversal of a voided check) and 36 bytes no writer assigns (written as spaces). 217.
namespace pre {
enum Field : std::size_t {
    employee_number,
    // 1..27: the entry fields, see pay::entry_field()
    void_department = entry::kFieldCount + 1,
    void_wc_code,
    entry_kind,
    unassigned,
    kFieldCount
};
inline constexpr std::string_view kPaidAtOnce = " ";
inline constexpr std::string_view kReversal = "1";
const RecordLayout& layout();  // 217
}  // namespace pre

// The 27 entry texts of a .PAY or .PRE record, and back.
entry::Texts entry_texts(const Record& pay_or_pre);
void set_entry_texts(Record& pay_or_pre, const entry::Texts& texts);

// `check_record` (.CHK): the check register, record n the check with voucher number n. 94.
namespace chk {
enum Field : std::size_t {
    check_date,  // MM-DD-YY
    gross,
    federal_tax,
    fica,
    state_tax,
    sdi,
    tips,
    meals,
    deduction_1,
    deduction_2,
    deduction_3,
    deduction_4,
    net_pay,
    void_flag,  // "N" when written, "Y" once voided
    employee_number,
    wc_code,
    department,
    check_number,  // 5 digits with leading zeros
    reg_earnings,
    ot_earnings,
    dt_earnings,
    reg_hours,  // int16: rate 1 + rate 2, whole hours
    ot_hours,
    dt_hours,
    bonus_amount,
    kFieldCount
};
const RecordLayout& layout();  // 94
// The void mark: only `void_flag` changes, every figure stays.
void mark_void(Record& check);
bool is_void(const Record& check);
}  // namespace chk

// `ytd_record` (.YTD, .BAK): record n belongs to employee record n. Nine money-text groups of a
// field per quarter and one for the year, the weeks of pay per quarter (2 characters), and four
// deduction groups of singles (quarters and year). A new employee's record is 458 spaces, which
// reads as zero everywhere.
namespace ytd {
enum class Money : int {
    gross,        // 9 characters each
    federal_tax,  // 9
    state_tax,    // 9
    sdi,          // 7
    fica,         // 8
    tips,         // 8
    meals,        // 8
    futa_wages,   // 8
    sui_wages,    // 8
};
inline constexpr int kMoneyGroups = 9;
inline constexpr int kYear = 5;  // the column after quarters 1 to 4
const RecordLayout& layout();    // 458

// Field indices: column 1..4 is the quarter, kYear the year; deduction k is 1..4.
std::size_t money_field(Money group, int column);
std::size_t weeks_field(int quarter);
std::size_t deduction_field(int deduction, int column);

double money(const Record& ytd, Money group, int column);
double weeks(const Record& ytd, int quarter);
double deduction(const Record& ytd, int deduction, int column);

// Posting arithmetic of one group, quarter q (1..4) and the year:
// money: new text = money text of (old value + amount), left-aligned. A text that would not
//   fit its field is not cut: the call returns false and the record is left unchanged.
bool add_money(Record& ytd, Money group, int quarter, double amount);
// deduction singles: new value = round_cents(old value + amount).
void add_deduction(Record& ytd, int deduction, int quarter, double amount);
// weeks of quarter q: the last two characters of STR$(old value + weeks) (98 + 4 gives "02").
void add_weeks(Record& ytd, int quarter, int weeks);

// What one check adds to (or takes back from) a year-to-date record.
struct Amounts {
    double gross = 0;
    double federal_tax = 0;
    double state_tax = 0;
    double sdi = 0;
    double fica = 0;
    double tips = 0;
    double meals = 0;
    double futa_wages = 0;
    double sui_wages = 0;
    std::array<double, 4> deductions{};
};

// The outcome of a posting: ok, or the name of the first field whose money text would not fit.
struct PostingResult {
    bool ok = true;
    std::string_view overflowing_field;
    explicit operator bool() const { return ok; }
};

// The arithmetic of `post_ytd`: every money group (FUTA and SUI wages included) and deduction
// to quarter q and the year, and `weeks` to the quarter's weeks. All or nothing: when any total
// would not fit its field the record is left exactly as it was.
PostingResult post_amounts(Record& ytd, int quarter, const Amounts& amounts, int weeks);
// The arithmetic of `reverse_posting`: the negated gross, federal tax, FICA, state tax, SDI,
// tips, meals and deductions; the weeks and the FUTA and SUI wages are not touched. All or
// nothing, as post_amounts.
PostingResult take_back_amounts(Record& ytd, int quarter, const Amounts& stored);
// weeks of quarter q taken back, the other way round of add_weeks: a count that went past 99
// comes back from below 0 (02 − 4 gives 98).
void take_back_weeks(Record& ytd, int quarter, int weeks);
// The exact inverse of post_amounts: every money group (FUTA and SUI wages included) and
// deduction of quarter q and the year, and the weeks. All or nothing.
PostingResult remove_amounts(Record& ytd, int quarter, const Amounts& amounts, int weeks);
// A posting moved from quarter `from` to quarter `to`: the year stays as it is. All or nothing.
PostingResult move_amounts(Record& ytd, int from, int to, const Amounts& amounts, int weeks);
}  // namespace ytd

// `net_record` (.NET): written by the payroll run, read here. The number of records is the file
// length ÷ 9; with k = records − 3, records 1..k are amounts and the last three the run date,
// the check date and the period-ending date (MMDD in bytes 1-4, the year in 5-8). A file of
// three records or fewer holds no amounts.
namespace net {
enum Field : std::size_t { employee_number, net_pay, mark, kFieldCount };
const RecordLayout& layout();  // 9
// The three trailing records: month and day as MMDD, the year, one unused byte. 9.
enum DateField : std::size_t { month_day, year, unused };
const RecordLayout& date_layout();
inline constexpr std::string_view kNoDate = "01-01-1989";

struct Amount {
    std::string employee_number;  // 4 characters as stored
    float net_pay = 0;
    std::string mark;  // 1 character
    // A mark that reads as the number 2 is shown blinking.
    bool blinks() const;
};
struct LastNets {
    std::vector<Amount> amounts;
    // MM-DD-YYYY; kNoDate for a file that holds no amounts.
    std::string run_date{kNoDate};
    std::string check_date{kNoDate};
    std::string period_ending{kNoDate};
};

// The amount records of a file of `records` records: records − 3, never below 0.
std::int64_t amount_count(std::int64_t records);
Amount decode_amount(std::string_view record);
// MM-DD-YYYY from a date record: characters 1-2, "-", 3-4, "-", 5-8.
std::string decode_date(std::string_view record);
// The whole file's bytes (a last partial record is not a record).
LastNets decode_last_nets(std::string_view file_bytes);
// Reads .NET (a missing file is created empty).
platform::Result<LastNets> read_last_nets(const platform::Disk& disk, const CommonBlock& block);

// The writer's side: an amount record (number cut or blank-filled to 4, the net as a single, a
// 1-character mark), a date record from MM-DD-YYYY (MMDD, the year, a blank), and the whole
// file: the amounts, then the run date, the check date and the period-ending date.
std::string encode_amount(const Amount& amount);
std::string encode_date(std::string_view mm_dd_yyyy);
std::string encode_last_nets(const LastNets& nets);
}  // namespace net

// The sort work file .SRT of the period registers: a 19-character sort key, the check register
// record number as a single, and CR LF. 25.
namespace srt {
enum Field : std::size_t { sort_key, record_number, line_end, kFieldCount };
const RecordLayout& layout();  // 25
Record make(std::string_view sort_key, std::int64_t register_record);
// The record number the single holds, as a whole number (0 for a blank record).
std::int64_t register_record(const Record& sort_record);
}  // namespace srt

// Appending a counted record: read the counter (.KEY record 2 for .PAY, 3 for .PRE), add 1,
// write the record at the new number, then the counter (second field spaces). Returns the new
// number. Refused before anything is written when the count is damaged (63, see
// checked_count) or the new number does not fit its counter (kOverflowError).
platform::Result<std::int64_t> append_pay_record(const platform::Disk& disk,
                                                 const CommonBlock& block, const Record& pay);
platform::Result<std::int64_t> append_prepaid_record(const platform::Disk& disk,
                                                     const CommonBlock& block, const Record& pre);

// Deleting entry n of .PAY (its posting is taken back by the caller first): for r = n + 1 to
// the count, record r moves to r − 1; then count − 1 is written to counters record 2 with its
// second field blank. The last record stays in the file beyond the count. n outside 1..count
// is refused (63) with nothing changed, as is a damaged count (see checked_count).
platform::Status delete_pay_entry(const platform::Disk& disk, const CommonBlock& block,
                                  std::int64_t n);

}  // namespace common
