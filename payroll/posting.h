// Posting: what happens to the working files when a check becomes final, and how a stored entry
// is taken back. Used by every flow that accepts, changes or deletes a check (payroll entry,
// the pre-paid check, the payroll run).
//
//   post_ytd                adds a check to the working year-to-date record (in memory)
//   reverse_posting         takes a stored entry's posting back from it (in memory)
//   store_employee_changes  the lasting changes of a check to the employee record (pure)
//
// Exact taking back. The nine amounts are posted rounded to cents and stored in .PAY as the
// singles of those same cents, so a taking back leaves no cent behind (a union deduction of
// 70.225 is posted and stored as 70.23). What the nine amounts do not say (the FUTA and SUI
// wages posted, the weeks counted, whether deductions 3 and 4 counted a declining balance down
// and whether that balance ran out) is kept in the 7 unassigned bytes 175-181 of the .PAY
// record, which no program reads (the posting trace below). An entry without a trace (all
// spaces: an automatic-check entry, or one stored by another program) takes back only the
// nine amounts, the tips and the meals.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/layout.h"
#include "common/payroll_records.h"
#include "payroll/calculate_pay.h"
#include "platform/files.h"

namespace payroll {

// The calendar quarter (1..4) of a date MM-DD-YYYY (or MM-DD-YY): quarter 1 for January to
// March, and so on.
int quarter_of_date(const std::string& date_text);

// Weeks of pay a check counts in its quarter, by its effective pay frequency: W 1, B 2, S 2,
// M 4, A 52. A daily check counts none: a day is not a week of pay, and a daily employee's
// five checks a week must not count five weeks.
int weeks_of_check(char pay_frequency);

// What a posting did beyond the nine amounts, tips and meals.
struct PostingTrace {
    long long futa_cents = 0;  // FUTA taxable wages posted, whole cents
    long long sui_cents = 0;   // SUI taxable wages posted
    int weeks = 0;             // added to the quarter's weeks
    // Deductions 3 and 4 (index 0 and 1): the check counted a declining balance down; the
    // balance ran out, so the standing amount became 0.00.
    std::array<bool, 2> counted_down{};
    std::array<bool, 2> standing_zeroed{};
    int quarter = 0;  // the quarter the check was posted to (0: not known, an older trace)

    bool operator==(const PostingTrace&) const = default;
};

inline constexpr std::size_t kTraceWidth = 7;
// The 7 bytes of a trace; nothing when a figure is out of range (wages beyond ±10485.75).
std::optional<std::string> encode_trace(const PostingTrace& trace);
// The trace those bytes hold; nothing for bytes that hold none (spaces).
std::optional<PostingTrace> decode_trace(std::string_view bytes);

// The trace of a check posted to `quarter`, given the working employee record it was
// calculated from (before calculate_pay changed it in memory).
PostingTrace trace_of_check(const PayResult& pay, const common::Record& working_before,
                            int quarter);

// The year-to-date amounts of a check as they are posted and stored: rounded to cents, tips and
// meals read from the entry.
common::ytd::Amounts posted_amounts(const PayResult& pay, const common::entry::Texts& entry);

// Every flow that writes a posting marks the payroll pending first (common/pending_payroll.h;
// write_entry does it for payroll entries), so that a restart keeps the working copies.
//
// `post_ytd`: adds the check to the year-to-date record, quarter `quarter` (1..4) and the year,
// and its weeks (by pay.pay_frequency) to the quarter. All or nothing: when a total would not
// fit its field (a money text longer than the field, a deduction total a single cannot hold to
// the cent) the record is unchanged and the result names the field.
common::ytd::PostingResult post_ytd(common::Record& ytd, int quarter, const PayResult& pay,
                                    const common::entry::Texts& entry);

// `reverse_posting`: takes the stored entry (a .PAY record) back from the year-to-date record:
// the nine amounts, tips and meals, and with a trace its FUTA and SUI wages and its weeks (a
// count of 02 that 98 + 4 made goes back to 98), from the quarter the trace says it was posted
// to (an entry accepted in one quarter and changed in the next is taken back where it is), or
// from `quarter` when the trace does not say. An automatic-check entry (its amounts blank)
// takes back nothing and leaves the record as it is. All or nothing, as post_ytd.
common::ytd::PostingResult reverse_posting(common::Record& ytd, int quarter,
                                           const common::Record& pay_record);

// Gives back to the working employee record the declining balances the stored entry consumed
// (per its trace): the balance grows by the deduction taken, and a standing amount the check
// set to 0.00 comes back as the employee master holds it. Nothing without a trace. The balance
// comes back as money text (" 100" where the form had typed "  100.00": the same amount).
void give_back_balances(common::Record& working, const common::Record& pay_record,
                        const common::Record& master);

// `store_employee_changes`: the employee record with the lasting changes of the check, made on
// the record as read from its file (so the effective frequency and a temporary rate, which
// calculate_pay set only in memory, never reach it). Unchanged unless pay.record_changed:
// a permanent rate change sets the rate and the date of last raise (from `period_to`,
// MM-DD-YYYY), "T" sets the termination date, balances 3 and 4 become what is left (money
// text) and a balance that ran out sets its standing amount to "   0.00". A permanent change
// typed for a union slot 2 is applied nowhere: the check does not pay it, so it is not kept.
common::Record store_employee_changes(const common::Record& working,
                                      const common::entry::Texts& entry, const PayResult& pay,
                                      std::string_view period_to);

// The .PAY record of an accepted entry: the employee number, the 27 values, the trace, and the
// nine amounts as singles of their cents. Nothing when an amount does not survive a single to
// the cent or the trace cannot hold a figure; `refused` then names the amount.
std::optional<common::Record> make_pay_record(std::string_view employee_number,
                                              const common::entry::Texts& entry,
                                              const PayResult& pay, const PostingTrace& trace,
                                              std::string* refused = nullptr);

// The stored amounts of a .PAY record (blank singles read 0) with the entry's tips and meals.
common::ytd::Amounts stored_amounts(const common::Record& pay_record);

// Hours for the check register: rate 1 plus rate 2, taken to a whole number as every
// conversion does (a half goes up: 7.5 + 0.75 gives 8, 0.5 gives 1).
struct RegisterHours {
    std::int16_t regular = 0;
    std::int16_t overtime = 0;
    std::int16_t double_time = 0;
};
RegisterHours register_hours(const common::entry::Texts& entry);

// The check register record (.CHK) of a printed check: the check date as MM-DD-YY, the
// amounts as singles of their cents (so the register holds to the cent what was posted and
// printed), the void mark "N", the employee number, the workers' comp code (the entry's when
// one was typed, else the employee's), the employee's department, the check number (5 digits),
// the earnings, the register hours (register_hours) and the bonus. `check_date` is MM-DD-YY or
// MM-DD-YYYY (then the first six characters and the last two are taken).
common::Record make_check_record(std::string_view check_date, std::string_view check_number,
                                 const PayResult& pay, const common::entry::Texts& entry,
                                 const common::Record& employee);

// The writes of an accepted or changed entry, in this order: the pending-payroll mark, the
// working employee record (when given), the working year-to-date record, then the entry,
// appended as a new one (reference 0: numbered count + 1, the raised count written after it)
// or written over its own record. Returns the entry's reference number. The writes are one
// write group (named by entry_group_name): all of them reach the files or none does, even when
// the program is killed half-way; on any failure no file is changed.
std::string entry_group_name(const common::Record& pay_record, std::int64_t reference);
platform::Result<std::int64_t> write_entry(
    const platform::Disk& disk, const common::CommonBlock& block, std::int64_t employee_record,
    const std::optional<common::Record>& working, const common::Record& ytd,
    const common::Record& pay_record, std::int64_t reference);

}  // namespace payroll
