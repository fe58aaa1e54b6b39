// QTRBOOKS: the check register (.CHK) with the companion record of each check (.CMP) and the
// entries waiting in .PAY, read into whole cents, and the rules by which the books follow from
// them:
//
//   * every check is posted once, in the quarter its companion names (a check without a
//     companion record: the quarter of its check date);
//   * a voided check is taken back whole (every amount, its FUTA and SUI wages and its weeks) in
//     the quarter of its reversal, the companion's void_quarter (without one: the quarter it was
//     posted to); a check recorded before companions were kept takes back its amounts alone. Taken
//     back in its own quarter it leaves nothing there; taken back in a later quarter, because its
//     own had been reported, it is an adjustment of that prior quarter;
//   * .BAK holds .YTD and the postings of the entries waiting in .PAY, each in the quarter of its
//     posting trace;
//   * .PRE records are no checks and are never read.
//
// A check's pay period comes from its companion: the period ending and the pay frequency it was
// paid at (W the 7 days ending on the period ending, B the 14, S the half of the month that holds
// it, 1st-15th or 16th-end, M that calendar month, A that calendar year, D the day itself).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "common/companion.h"
#include "common/layout.h"
#include "platform/files.h"
#include "qtrbooks/books.h"

namespace qtr {

// Days as platform::days_from_civil counts them.
struct PayPeriod {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool includes(std::int64_t day) const { return first <= day && day <= last; }
};

// The period of a pay period ending (MM-DD-YYYY or MM-DD-YY) at a pay frequency; nothing for a
// date that is not one or a frequency outside W B S M A D.
std::optional<PayPeriod> pay_period(std::string_view period_ending, char frequency);

// The day of a date MM-DD-YYYY or MM-DD-YY (a two-digit year is 19YY); nothing when it is none.
std::optional<std::int64_t> day_of(std::string_view date);

// The quarter (1..4) of a date MM-DD-YY or MM-DD-YYYY by its month; 0 when it has none.
int quarter_of_date(std::string_view date);

struct RegisterCheck {
    std::int64_t voucher = 0;
    std::string check_number;     // 5 digits as stored
    std::string employee_number;  // 4 characters as stored
    std::string check_date;       // MM-DD-YY as stored
    bool voided = false;
    common::companion::Companion companion;  // Source::kUnknown without a companion record
    // The check's amounts by group, whole cents; the FUTA and SUI wages those its companion says
    // it posted (0 without one).
    std::array<long long, kGroupCount> cents{};
    int weeks = 0;         // the weeks its companion says it posted
    int quarter = 0;       // posted to; 0 when neither its companion nor its date tells
    int void_quarter = 0;  // voided: the quarter its reversal went to (0 with `quarter` 0)

    bool companion_known() const { return companion.known(); }
    // Recorded before companion records were kept (none, or the one its void wrote, source E):
    // what FUTA and SUI wages and weeks its posting added is not known. Its void took back
    // what the companion says, none of them.
    bool recorded_before_companions() const {
        return !companion.known() || companion.source == common::companion::Source::kEarlier;
    }
    // +1 when the check was posted in quarter q, -1 when it was taken back there, 0 otherwise
    // (a check voided in its own quarter: 0 there).
    int sign_in(int q) const;
    // A check of an earlier quarter voided into quarter q: the adjustment of a prior quarter.
    bool adjusts(int q) const { return voided && void_quarter == q && quarter != q; }
    // Any amount, FUTA or SUI wages or weeks: false for the form of an alignment, a spoiled or
    // an unrecorded check, which paid nothing.
    bool pays() const;
    // "CHECK 00076 OF Q2 VOIDED 08-03-89": the check, its quarter and the void date (MM-DD-YY;
    // "?" when the companion does not say).
    std::string adjustment_label() const;
    // "00076", or "VOUCHER 12" for a record without a check number.
    std::string name() const;
    // The void date as MM-DD-YY; "?" when the companion does not say.
    std::string voided_on() const;
};

struct WaitingEntry {
    std::int64_t reference = 0;
    std::string employee_number;
    std::array<long long, kGroupCount> cents{};  // FUTA and SUI wages from the trace
    int weeks = 0;
    int quarter = 0;      // the quarter of its posting trace; 0 when it has none
    bool traced = false;  // a posting trace with its quarter
    bool posted = true;   // false: an automatic-check entry, which posted nothing

    std::string name() const { return "ENTRY " + std::to_string(reference); }
};

struct Register {
    std::vector<RegisterCheck> checks;  // vouchers 1..count in order
    std::vector<WaitingEntry> entries;  // .PAY references 1..count in order
    // What is wrong with the files as a whole, one text each: the register (a file shorter than
    // its count) and .PAY.
    std::vector<std::string> damage;
    std::vector<std::string> entries_damage;
};

// One register record with its companion.
RegisterCheck read_check(std::int64_t voucher, const common::Record& check,
                         const common::companion::Companion& companion);
// One .PAY record.
WaitingEntry read_entry(std::int64_t reference, const common::Record& pay);

// The register (counters record 4 vouchers), the companions and the .PAY entries (counters
// record 2). A missing file holds nothing and is not created.
platform::Result<Register> read_register(const platform::Disk& disk,
                                         const common::CommonBlock& block);

// The number of employees paid for the pay period that includes `day` (a day of
// platform::days_from_civil): the distinct employees of the master, form-1099 payees left out,
// with a check that is not void whose pay period includes the day. Nothing when the register's
// pay periods do not reach back to the day (no check with a companion record has a period that
// starts on it or before): the register cannot tell.
std::optional<int> employees_paid_for(const Register& checks, const Books& books, std::int64_t day);

}  // namespace qtr
