// AMENDRUN, the payroll maintenance program: the main program starts it for four master-menu
// items with the work in function_code, it does that one job and hands back to 1989TALY.
//
//   1  review the payroll input   (review_payroll.cpp)
//   2  the last run's net amounts (last_nets.cpp)
//   3  time card labels           (time_card_labels.cpp)
//   4  void a check               (void_check.cpp), and reissue it
//   5  reprint a check            (reprint_check.cpp)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/companion.h"
#include "common/kit.h"
#include "common/layout.h"
#include "common/outcome.h"

namespace amendrun {

// What start-up reads once for all four functions.
struct ProgramState {
    long long employee_count = 0;  // counters record 1
    long long entry_count = 0;     // counters record 2
    std::size_t employee_record_length = 0;
    std::size_t entry_record_length = 0;
    // Function 1 only: the employee number of each employee record, index 0 = record 1.
    std::vector<std::string> employee_index;
};

// The whole program: start-up, then the function of the block's code. Codes other than 1 to 5
// end the program.
common::Outcome run(common::Kit& kit);

// The hand-back to the main program with this function code.
common::Outcome hand_back(int function_code);

common::Outcome review_payroll(common::Kit& kit, const ProgramState& state);
common::Outcome last_nets(common::Kit& kit);
common::Outcome time_card_labels(common::Kit& kit);
common::Outcome void_check(common::Kit& kit);
common::Outcome reprint_check(common::Kit& kit);
// After check `voucher` was voided (`voided_message` says so): the offer to reissue it
// (reissue_check.cpp), printed and recorded on Y. The message for the screen afterwards.
std::string offer_reissue(common::Kit& kit, std::int64_t voucher, std::string_view voided_message);

// --- the parts the screens are built from ---------------------------------------------------

// Finding a check by what the operator typed (void_check.cpp), for the void and the reprint.
// Five digits: a check number as printed; anything shorter (or longer) is a voucher number.
bool is_check_number(std::string_view typed);
struct Carrier {
    std::int64_t voucher = 0;
    common::Record check;
};
// Every register record (vouchers 1 to the count) that carries the check number.
std::vector<Carrier> records_carrying(common::Kit& kit, long long register_count,
                                      std::string_view number);
// The records that carry one check number, one to a line, and a lightbar over them: Up and
// Down move (PgUp and PgDn a page), Enter chooses, F4 or Esc abandons. The voucher chosen, or
// nullopt. `purpose` ends the heading ("CHOOSE THE ONE TO VOID:").
std::optional<std::int64_t> choose_carrier(common::Kit& kit, std::string_view number,
                                           const std::vector<Carrier>& carriers,
                                           std::string_view purpose);
// `question` and " (Y/N)?..." centred on row 22, a blinking block, a key: true for "y" or "Y".
bool confirmed(common::Kit& kit, std::string_view question);
// Rows 15 to 20: the check's number, date, employee and figures, and its reissue links.
void show_check(common::Kit& kit, std::int64_t voucher, const common::Record& check);
// "REISSUED AS 01301", "REISSUE OF 01237" (both, split by a comma, for a reissue voided and
// reissued again), "" for neither: the links of a companion record by the check numbers of the
// register records they name.
std::string reissue_note(common::Kit& kit, const common::companion::Companion& companion);

// One payroll entry of the review: its employee-number key and its .PAY record number.
struct EntryRef {
    std::string key;
    std::int64_t record = 0;
};
// Orders the entries by the numeric value of their keys, ascending; entries of equal value keep
// their order, so one employee's entries stay in reference-number order (12 before 100 however
// the numbers are padded).
void sort_entries(std::vector<EntryRef>& entries);

// The four screen lines of one .PAY record (lines 1 to 3 of 80 characters, line 4 of 40).
// `employee` is the entry's employee record, or null when no employee record holds its
// number: the name columns then carry a mark saying so.
std::vector<std::string> entry_lines(std::int64_t record_number, const common::Record& pay,
                                     const common::Record* employee);
// Whether line 1 of an employee's entries blinks: pay by salary at rate 1 or rate 2.
bool paid_by_salary(const common::Record& employee);
inline constexpr std::string_view kNoEmployeeMark = "*NO EMPLOYEE RECORD*";

// The .PRE reversal of a register record (.CHK), or the name of the first amount whose text
// does not fit its entry field (nothing may then be written).
struct Reversal {
    std::optional<common::Record> record;
    std::string_view overflowing_field;
};
Reversal build_reversal(const common::Record& check);

// The six printer lines of one time card label.
std::vector<std::string> label_lines(const common::Record& employee, std::string_view begins,
                                     std::string_view ends);

}  // namespace amendrun
