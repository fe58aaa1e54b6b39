// The ledger of money operations: data_path + prefix + ".LDG", a text file of this package's
// own, one line (CR LF) for each write group that moves a figure of the year-to-date files
// (.YTD, .BAK) or a record of the check register (.CHK). The write group writes the line
// itself, as the last of its writes (common/write_group.h): the line is in the group's journal
// like every other write, so a group taken back takes its line back, and no flow knows of it.
// Groups that move nothing (an employee changed, the company saved while .BAK is .YTD's copy,
// an employee added with the blank records it starts with) write no line, but for those noted
// for it (WriteGroup::note_in_ledger: a copy of a check printed again), whose line names the
// employee and the check with no moves.
//
// A line is nine fields split by "|":
//
//   sequence|MM-DD-YYYY|HH:MM:SS|operation|employees|checks|moves|before|digest
//
//   sequence   1 on the ledger's first line, one more on each line after it
//   date, time the group's clock when it was prepared
//   operation  the group's name ("ENTER PAYROLL FOR EMPLOYEE 0001"), or OPENING
//   employees  the employee numbers of the records moved (4 digits), split by ","; may be empty
//   checks     the check numbers of the register records moved (5 digits), split by ","
//   moves      split by ";", by file (Y .YTD, B .BAK, C .CHK) and record, in that order:
//                Y12:GROSS2=+51500,WEEKS2=+1   record 12 (employee record 12): the change of
//                                               every figure that changed, in whole cents (the
//                                               weeks in weeks)
//                Y#3                           the file cut to 3 records: every figure past
//                                               them is 0
//                C7=<hex of the record>        register record (voucher) 7 is now these bytes
//                                               (94, fewer for a short last record)
//                C#6                           the register cut to 6 records
//   before     the digest of the line before; 64 zeros on the first line
//   digest     SHA-256 of the line up to the "|" in front of it, 64 lowercase hex digits
//
// Figures, in the order of the year-to-date record: GROSS, FED, STATE, SDI, FICA, TIPS, MEALS,
// FUTA, SUI, each with its column 1-4 (the quarter) or 5 (the year); WEEKS1-4; DED1_1 to DED4_5
// (deduction k, column c). A money text counts as VAL reads it, a deduction single as its
// value, both in whole cents; the weeks in whole weeks. A figure counts at most 15 digits from
// 0 (a single can hold 10^38), so that a change is never more than 16. A line holds no byte of
// a name, an address or a social security number: figures, employee and check numbers, and
// the register's own records only.
//
// The ledger starts with its opening, written as part of the first group that finds no ledger
// (a company with history before it): an OPENING line for each employee record whose .YTD or
// .BAK record holds a figure (the figures as moves from nothing), one for each register record,
// or a single OPENING line without moves when the files hold nothing. Replaying every line's
// moves from nothing gives each figure and register record as the files must hold them.
//
// DELETE YTD closes the year's ledger: its line is the last, and the ledger is kept as
// data_path + prefix + ".Lyy" (yy: the year of the register's last dated check, else of the
// ledger's first line, else of the closing itself); a second closing of the same year goes on
// at the end of that file. The next group that moves a figure opens a new ledger.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace common {

inline constexpr std::string_view kLedgerExtension = "LDG";

// data_path + prefix + ".LDG".
std::string ledger_file(const CommonBlock& block);
// The closed ledger of year `year` (its last two digits): data_path + prefix + ".L89".
std::string closed_ledger_file(const CommonBlock& block, int year);

// One thing the verifier found wrong.
struct LedgerFinding {
    enum class Kind {
        kNoLedger,        // no ledger (or an empty one) while the files hold figures or checks
        kUnreadableFile,  // a file could not be read; `text` gives the error
        kUnreadableLine,  // a ledger line that does not read as one: its moves are not replayed
        kEditedLine,      // a line whose digest is not that of its text: changed since written
        kBrokenLink,      // a line that does not follow the one before it (a line removed,
                          // inserted or moved) or does not start the ledger
        kFigure,          // a .YTD or .BAK figure that is not the ledger's
        kRegister,        // a register field (or a whole record) that is not the ledger's
    };
    Kind kind = Kind::kNoLedger;
    std::string file;           // the file concerned: "000001.LDG", "000001.L89", "000001.YTD"
    std::int64_t line = 0;      // ledger kinds: the line's place in the file, 1 for the first
    std::int64_t sequence = 0;  // its sequence number, when the line reads
    std::string operation;      // its operation, when the line reads
    std::int64_t record = 0;    // kFigure: the employee record; kRegister: the voucher
    std::string employee;       // kFigure: the number of that .EMP record; kRegister: the check's
    std::string check;          // kRegister: the check number
    std::string field;          // kFigure "GROSS2", "WEEKS1", "DED3_5"; kRegister the field
                                // ("GROSS", "VOID_FLAG"), "RECORD" or "LENGTH"
    std::string ledger_value;   // what the ledger says ("515.00", "3", "NONE")
    std::string file_value;     // what the file holds
    std::string text;           // the finding on one line, in capitals, for a report
};

struct LedgerCheck {
    std::vector<LedgerFinding> findings;  // the chains first (line order), then the files
    std::int64_t lines = 0;               // of the current ledger
    std::int64_t last_sequence = 0;       // of its last line that reads
    std::string last_digest;  // the digest field of that line ("" without a ledger): printed on a
                              // report, it lets a bookkeeper tell later that the ledger up to
                              // there is the one that was printed
    bool agrees() const { return findings.empty(); }
};

// Checks the books of `block`'s data folder; reads only, prints nothing. The current ledger's
// chain (every line's digest, its link to the line before and its sequence number) and the
// chain of each closed year's ledger beside it; then the current ledger replayed from its
// opening and compared with .YTD, .BAK and .CHK as they are: every figure of every employee
// record, every register record byte for byte (named by field). Without a ledger, files that
// hold no figure and no check are in order; otherwise that is one kNoLedger finding.
LedgerCheck verify_ledger(const platform::Disk& disk, const CommonBlock& block);

// --- the write group's side ----------------------------------------------------------------
namespace ledger {

// The operation that closes the year's ledger.
inline constexpr std::string_view kClosingOperation = "DELETE YTD";
inline constexpr std::string_view kOpening = "OPENING";

// The files the ledger follows, by their letter in the moves.
enum class Book : char { kYearToDate = 'Y', kWorking = 'B', kRegister = 'C' };

// One record of such a file before and after a group, as the file holds its bytes (a short last
// record shorter); nothing where the file did not hold it.
struct RecordChange {
    std::int64_t record = 0;
    std::optional<std::string> before;
    std::optional<std::string> after;
};
// What a group does to one of the files: its records (rounded up) before and after, and every
// record it may have changed, ascending.
struct BookChange {
    Book book = Book::kYearToDate;
    std::int64_t records_before = 0;
    std::int64_t records_after = 0;
    std::vector<RecordChange> records;
};

// The employee number of an employee record ("" when there is none).
using EmployeeOf = std::function<std::string(std::int64_t record)>;
// The number of an .EMP record's bytes as 4 digits ("" when it holds none).
std::string employee_number_of(std::string_view employee_record);

// A line before it is numbered, dated and chained.
struct Entry {
    std::string operation;
    std::vector<std::string> employees;
    std::vector<std::string> checks;
    std::string moves;  // empty: nothing moved
};

// The line of a group named `operation` that makes `changes`.
Entry entry_of(std::string_view operation, const std::vector<BookChange>& changes,
               const EmployeeOf& employee_of);
// The opening of files that hold these bytes ("" for a missing file).
std::vector<Entry> opening(std::string_view ytd, std::string_view bak, std::string_view chk,
                           const EmployeeOf& employee_of);

inline const std::string kNoDigest(64, '0');

// Numbers, dates and chains lines: each line() is the next line's text with its CR LF.
class Chain {
  public:
    Chain(std::int64_t next_sequence, std::string before)
        : next_(next_sequence), before_(std::move(before)) {}
    std::string line(const platform::DateTime& when, const Entry& entry);

  private:
    std::int64_t next_;
    std::string before_;
};

// What the next line follows: the sequence number and digest of the ledger's last line (0 and
// 64 zeros when it does not read), and whether the file ends with CR LF. Reads the ledger of
// `length` bytes backwards from its end, only as far as its last line goes.
struct Tail {
    std::int64_t sequence = 0;
    std::string digest = kNoDigest;
    bool line_ended = true;
};
platform::Result<Tail> read_tail(const platform::Disk& disk, std::string_view ledger,
                                 std::int64_t length);

// The two digits of the year a closing names: that of the last dated record of the register's
// bytes, else of the first line of the ledger's bytes, else `fallback`.
int closing_year(std::string_view register_bytes, std::string_view ledger_bytes, int fallback);

}  // namespace ledger

}  // namespace common
