// BATCHRUN: the payroll run. It prints one stub and check for every entry of the prepared
// payroll (.PAY in reference order, .WRK, .BAK), records each check (.CHK, counters record 4),
// and closes the payroll: .NET, .YTD and .EMP from the working files, .PAY emptied, the
// pending-payroll mark cleared, a run summary on the register printer.
//
// A run is a chain of restartable steps. Its progress is a file of its own (data_path + prefix
// + ".RUN", the run log), created before anything visible is written and removed once the run
// has closed. The prepared payroll's files are not written until the close, so the run's plan
// (every check's figures) can be worked out again, identically, after any interruption; the run
// log holds what the plan cannot tell: the dates and numbers the run started with, and each
// check form used (printed, spoiled or an alignment form). Each step's writes are one function
// below; the program makes each step, with the log line that says it is done, one write group
// (common/write_group.h), so that a step taken back at the next start and the log agree. Only
// the "S" line (a check about to print) and the "R" line are single appends: a cut last line is
// not part of the log.
//
//   plan           nothing written; an entry that cannot be paid gets a report line
//   begin_run      the run log (header, plan's report lines), the pending mark
//   record_form    one check form: its register record, counters record 4, its companion
//                  record and, for a check, the pages it printed in the form store
//   write_masters  .NET, .YTD, .EMP, and files of our own: the entries that stay (.RPY) and
//                  .BAK as the close leaves it (.RBK)
//   close_payroll  .PAY := the entries that stay, counters record 2, .BAK from .RBK, .WRK from
//                  .EMP, the pending mark cleared
//   finish_run     the run's own files removed
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "common/companion.h"
#include "common/kit.h"
#include "common/layout.h"
#include "common/outcome.h"
#include "common/payroll_records.h"
#include "common/pending_payroll.h"
#include "payroll/calculate_pay.h"
#include "platform/files.h"
#include "platform/page.h"

namespace batchrun {

namespace ext {
using common::ext::kKeptEntries;            // the entries that stay, until closed
using common::ext::kKeptWorkingYearToDate;  // .BAK as the close leaves it, until closed
}  // namespace ext

// What a run starts with, kept in the first line of the run log.
struct RunHeader {
    std::string check_date;          // period_from, MM-DD-YYYY
    std::string period_ending;       // period_to, MM-DD-YYYY
    long long first_check = 1;       // the first check number of the run
    std::string run_date;            // the system date when the run began, MM-DD-YYYY
    int quarter = 1;                 // the quarter every posting of the run goes to
    long long register_start = 0;    // counters record 4 when the run began
    long long last_check_start = 0;  //   and its last check number
    long long entry_count = 0;       // counters record 2
    std::string fingerprint;         // of the prepared payroll's files (plan inputs)

    bool operator==(const RunHeader&) const = default;
};

// One check form used by the run, as the log records it.
enum class FormEvent : char {
    kAlignment = 'A',  // an alignment form: recorded as a void register record
    kStarted = 'S',    // printing of planned check `check` began
    kPrinted = 'P',    // planned check `check` printed and recorded
    kSpoiled = 'V',    // the form of a started check was spoiled: recorded void
};
struct FormLine {
    FormEvent event = FormEvent::kAlignment;
    long long check = 0;  // index into Plan::checks (0 for an alignment form)
    long long voucher = 0;
    long long number = 0;
};

// An entry the run does not pay: a line in the run's report, nothing written for it.
struct NotPaid {
    std::int64_t reference = 0;
    std::string employee_number;
    std::string reason;
    bool stays = true;  // the entry stays in .PAY for the operator to correct or delete
};

struct RunLog {
    RunHeader header;
    std::vector<NotPaid> not_paid;
    std::vector<FormLine> forms;
    bool masters_written = false;
    bool closed = false;
    bool summary_printed = false;
    // The forms (a count of `forms` from the start) that went out in a check printout closed
    // whole ("F" lines), so that its PDF is readable; the checks printed after them, in a
    // printout a stop cut short, are made again on a PDF when the run goes on.
    std::size_t forms_in_closed_printouts = 0;

    long long forms_used() const;  // alignment forms and started checks: numbers used
    long long vouchers_used() const;
    long long next_number() const { return header.first_check + forms_used(); }
    long long next_voucher() const { return header.register_start + vouchers_used() + 1; }
    // The last form line when it is a start without its outcome (the run stopped there).
    const FormLine* unfinished_start() const;
    bool printed(long long check) const;
};

std::string run_log_path(const common::CommonBlock& block);
// Every byte of a file (a missing file is created empty, as every random-access open does).
platform::Result<std::string> read_file_bytes(const platform::Disk& disk, const std::string& path);
// The text of the log's first part (header and report lines), CR LF lines.
std::string format_log_start(const RunHeader& header, const std::vector<NotPaid>& not_paid);
std::string format_form_line(const FormLine& line);
// The log of those bytes; a last line without its line end (cut by a power failure) is not
// part of it. Nothing when the bytes are not a whole run log of this version: a header or a
// line damaged, a value out of its range, another version's log, an empty file; `why` (when
// given) then says which, as a line for the screen ("LINE 3 IS DAMAGED").
std::optional<RunLog> parse_run_log(std::string_view bytes, std::string* why = nullptr);
// Nothing inside the result when the file is not a run log (damaged).
platform::Result<std::optional<RunLog>> read_run_log(const platform::Disk& disk,
                                                     const common::CommonBlock& block,
                                                     std::string* why = nullptr);
// Appends one line ("M", "C", "R" or a form line) to the log; `flushed`: on the disk before
// the call returns (the "S" line, written just before a form prints).
platform::Status append_log_line(const platform::Disk& disk, const common::CommonBlock& block,
                                 std::string_view line, bool flushed = false);

// One check of the plan, with everything its stub, check and register record need.
struct PlannedCheck {
    std::int64_t reference = 0;
    std::int64_t employee_record = 0;
    bool automatic = false;
    common::entry::Texts entry;
    common::Record employee;  // the working record as the check leaves it
    common::Record ytd;       // the working year-to-date record with this check posted
    payroll::PayResult pay;
    // What its posting put in the year-to-date record, for its companion record: the quarter
    // (0 when an entry's trace does not say), the FUTA and SUI wages and the weeks.
    int quarter = 0;
    long long futa_cents = 0;
    long long sui_cents = 0;
    int weeks = 0;
};

struct Plan {
    std::vector<PlannedCheck> checks;  // reference order
    std::vector<NotPaid> not_paid;
    std::vector<std::int64_t> staying;  // references of the entries that stay in .PAY
    std::string pay_bytes;              // .PAY as found
    std::string new_ytd;  // .YTD: .BAK with the automatic checks posted, every check in the
                          // quarter of its check date, the entries that stay taken out
    std::string new_bak;  // .BAK after the close: new_ytd with the staying entries' postings
    std::string new_emp;  // .WRK with the automatic checks' employee changes
    std::string fingerprint;
};

// Works out every check from the prepared payroll (reads only). `header` gives the dates, the
// quarter and the register count the run began with (its fingerprint is not used). A file that
// cannot be read gives its Status; so does a working file (.WRK, .BAK) that does not hold a
// whole record for every employee the counters count (63), since the close makes the masters
// from them. An entry whose check the register already holds from this same prepared payroll
// (a run whose progress file was lost) is not paid again: it is reported as paid by that check
// and does not stay.
platform::Result<Plan> make_plan(const platform::Disk& disk, const common::CommonBlock& block,
                                 const RunHeader& header);

// The register record of planned check `check` on check number `number`.
common::Record register_record(const RunHeader& header, const PlannedCheck& check,
                               long long number);
// The register record of a form that paid nothing (spoiled or an alignment form): void, all
// amounts zero, the employee number of the check it was meant for (blank for alignment).
common::Record void_record(const RunHeader& header, std::string_view employee_number,
                           long long number);

// The steps.
platform::Status begin_run(const platform::Disk& disk, const common::CommonBlock& block,
                           const RunHeader& header, const Plan& plan);
// One form: its register record, counters record 4, the pages it printed appended to the form
// store (a check; none for a void form) and its companion record with their place.
platform::Status record_form(const platform::Disk& disk, const common::CommonBlock& block,
                             long long voucher, const common::Record& register_entry,
                             long long number, const common::companion::Companion& companion,
                             const std::vector<platform::Page>& form = {});
// The companion record of a form of the run: `check` for a check printed (nullptr for an
// alignment form or a spoiled one, told apart by `source`).
common::companion::Companion form_companion(const RunHeader& header,
                                            common::companion::Source source,
                                            const PlannedCheck* check);
platform::Status write_masters(const platform::Disk& disk, const common::CommonBlock& block,
                               const RunLog& log, const Plan& plan);
platform::Status close_payroll(const platform::Disk& disk, const common::CommonBlock& block,
                               const RunLog& log);
platform::Status finish_run(const platform::Disk& disk, const common::CommonBlock& block);

// The run summary's lines (without page breaks): one line per form of the run from the register
// records, the totals of the checks, the entries not paid. The totals are summed from the
// register records in whole cents.
struct RunTotals {
    long long checks = 0;
    long long void_forms = 0;
    long long gross = 0, federal_tax = 0, fica = 0, state_tax = 0, sdi = 0;
    long long tips_and_meals = 0, deductions = 0, net = 0;  // cents
};
RunTotals totals_of(const std::vector<common::Record>& register_records);
std::vector<std::string> summary_lines(const common::CommonBlock& block, const RunLog& log,
                                       const std::vector<common::Record>& register_records);

// The preview of a new run, before anything prints (F2 on the opening screen): every planned
// check from its register record as the run will write it (numbered on from the first check,
// as they print when no alignment form comes first), the entries not paid, and the totals of
// those records by totals_of, the very sums the run summary makes of the register, with the
// check forms the run will use. Lines of 78 columns for the screen and the printer (a reason an
// entry is not paid may run longer: the screen shows its first 78).
struct Preview {
    std::vector<std::string> heading;  // title, dates and first check, a blank line, column heads
    std::vector<std::string> body;     // one line per check, then the entries not paid
    std::vector<std::string> summary;  // the totals, the taxes in them, the check forms
    RunTotals totals;
};
std::vector<common::Record> planned_register_records(const RunHeader& header, const Plan& plan);
Preview preview_of(const common::CommonBlock& block, const RunLog& log, const Plan& plan);

// The program.
common::Outcome run(common::Kit& kit);

}  // namespace batchrun
