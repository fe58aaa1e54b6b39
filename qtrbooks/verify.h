// QTRBOOKS VERIFY ("Verify the books"): each employee's year-to-date record derived again from
// the check register by the rules of qtrbooks/register.h, and compared with what .YTD and .BAK
// hold: each quarter and the year of every money group, the FUTA and SUI wages and the weeks
// where companion records say them. Every difference is a finding naming the employee, the file,
// the field, the quarter, the two figures and the checks (and .PAY entries) behind them; none
// means the books are in balance.
//
//   verify_books   the entry point: reads the files and verifies (what the screens call)
//   verify         the same over files already read
//   compare        one employee, one file, one column: what the quarter's reconciliation uses
//
// Printing is qtrbooks/reports.h (verification_report).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "platform/files.h"
#include "qtrbooks/books.h"
#include "qtrbooks/register.h"

namespace qtr {

enum class BooksFile { kYearToDate, kWorking };  // .YTD, .BAK
std::string_view file_name(BooksFile file);      // ".YTD", ".BAK"

// One check or waiting entry as it enters an employee's figures of a quarter: +1 posted there,
// -1 taken back there (a void).
struct Contribution {
    const RegisterCheck* check = nullptr;  // one of the two
    const WaitingEntry* entry = nullptr;
    int sign = 1;

    long long cents(Group group) const;
    int weeks() const;
    // FUTA and SUI wages and weeks are known: a check with a companion record, a traced entry.
    bool wages_known() const;
};

// The register's side of one employee: what enters each quarter (index q - 1), checks in
// voucher order (a check voided into a later quarter is in both; one voided in its own quarter
// in neither), then the .PAY entries of .BAK. Entries without a posting trace cannot be placed
// in a quarter and are kept apart.
struct EmployeeRegister {
    std::array<std::vector<Contribution>, 4> checks;
    std::array<std::vector<Contribution>, 4> entries;
    std::vector<const WaitingEntry*> unplaced;

    // What enters the column (1..4 a quarter, 5 the year) of the file.
    std::vector<Contribution> in(BooksFile file, int column) const;
};

struct Finding {
    std::string employee;              // the employee number as stored; empty: of no one employee
    std::string file;                  // ".YTD", ".BAK", ".CHK", ".PAY"
    std::string field;                 // "GROSS" ... "WEEKS"; empty for a finding of a whole record
    int column = 0;                    // 1..4 the quarter, 5 the year; 0 none
    long long derived = 0;             // from the register (and .PAY): cents, or weeks
    long long held = 0;                // what the file holds
    std::vector<std::string> checks;   // the check numbers behind it
    std::vector<std::string> entries;  // the .PAY references behind it
    std::string text;                  // the line as printed
};

struct Verification {
    // Not empty when nothing could be verified: why (a payroll run under way, whose checks are
    // in the register but not yet in .YTD).
    std::string refused;
    std::vector<Finding> differences;
    std::vector<std::string> notes;  // what could not be verified, and why
    int checks = 0;                  // register records read
    int voided = 0;
    int without_companion = 0;  // recorded before companion records were kept
    int entries = 0;            // .PAY entries read
    int employees = 0;
    // The ledger's last line ("LINE 12, DIGEST 3F2A..."), "" without a ledger. Its findings (a
    // broken chain, a figure or register record the ledger does not explain) are differences.
    std::string ledger_mark;

    bool in_balance() const { return refused.empty() && differences.empty(); }
};

// The register's side of each employee record of `books` (same order; a number held by two
// records goes to the first). Checks and entries of a number no record holds are left out.
std::vector<EmployeeRegister> by_employee(const Books& books, const Register& reg);

// The fields of one column of one file that differ from what `reg` derives, in group order
// (then WEEKS), each with the checks behind it: those of the column with an amount in the field,
// or all of the column's when none has. `groups` are compared; FUTA and SUI wages and weeks only
// when every check of the column has its companion record and every entry its trace. Weeks are
// compared as the two characters of the file hold them (102 as 02). Nothing for a column 5 of
// weeks, which the file does not keep.
std::vector<Finding> compare(const EmployeeBooks& held, const EmployeeRegister& reg, BooksFile file,
                             int column, const std::vector<Group>& groups, bool weeks);

// "CHECKS 00012 00015", "CHECK 00012, ENTRIES 3 4", "NO CHECK IN THE REGISTER".
std::string behind_text(const Finding& finding);

// `ytd` and `bak` read from .YTD and .BAK over the same employee master.
Verification verify(const Books& ytd, const Books& bak, const Register& reg);

// Reads the employee master with .YTD and .BAK, the register, its companions and .PAY, and
// verifies; then the ledger (common/ledger.h): its chains and its replay against .YTD, .BAK and
// .CHK, each finding a difference (a company without a ledger yet gets a note). A file that
// cannot be read is the failure; damage inside one is a finding. While a payroll run is
// unfinished nothing is read: the result is refused.
platform::Result<Verification> verify_books(const platform::Disk& disk,
                                            const common::CommonBlock& block);

// "LINE 12 (#12), DIGEST 3F2A…" of the ledger's last line, "" without a ledger.
std::string ledger_mark(const platform::Disk& disk, const common::CommonBlock& block);

}  // namespace qtr
