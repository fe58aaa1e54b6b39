// QTRBOOKS reports as text: each report is its printed pages (platform/page.h: lines of 132
// columns) and its CSV export, both built here from the books alone, so that they can be
// compared byte for byte. Printing and writing the files is print_pages.h and the screen's
// business.
//
// Every table's totals are the sums of the column as printed; an employee whose quarter
// columns do not add up to the year column gets a warning line naming the employee, the group
// and the difference, in the printout and as a WARNING row of the CSV; a damaged year-to-date
// record is named the same way and left out of the figures and totals, which say so.
#pragma once

#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/csv.h"
#include "platform/page.h"
#include "qtrbooks/books.h"
#include "qtrbooks/register.h"
#include "qtrbooks/verify.h"

namespace qtr {

struct Report {
    std::string title;  // "QUARTERLY EARNINGS REGISTER"
    std::vector<platform::Page> pages;
    std::string csv_name;  // "Q1REG.CSV"
    std::string csv;       // RFC 4180: CR LF rows, one header row, a TOTAL trailer row
};

// What the headings and the employer lines take from outside the books.
struct ReportContext {
    const common::CommonBlock& block;
    std::string date;  // the system date, MM-DD-YYYY
    // The ledger's last line as the reports were made ("" without a ledger): its sequence number
    // and digest, printed under each reconciliation so that a bookkeeper keeps on paper what
    // the ledger held then.
    std::string ledger_mark = {};
};

inline constexpr int kPageLines = 60;  // lines printed on a page before its form feed

// Function code 1: the quarterly earnings register, the employer's federal quarterly figures
// and the California quarterly figures with the wage list, and the reconciliation of the
// quarter's checks with its year-to-date figures. The check register gives the counts of
// employees (941 line 1, DE 3 item A) and the adjustments: the checks of reported quarters
// voided in this one, whose reversals the quarter's year-to-date figures hold.
std::vector<Report> quarter_end_reports(const Books& books, const Register& checks, int quarter,
                                        const ReportContext& context);
Report quarterly_register(const Books& books, const Register& checks, int quarter,
                          const ReportContext& context);
Report federal_quarterly(const Books& books, const Register& checks, int quarter,
                         const ReportContext& context);
Report california_quarterly(const Books& books, const Register& checks, int quarter,
                            const ReportContext& context);
// Q1REC.CSV ...: per employee the register's figures of the quarter against the .YTD column,
// every difference named with its checks; IN BALANCE when there is none.
Report reconciliation(const Books& books, const Register& checks, int quarter,
                      const ReportContext& context);

// Function code 2: the wage and tax statements with the transmittal totals, the federal
// unemployment figures and the form-1099 payees.
std::vector<Report> year_end_reports(const Books& books, const ReportContext& context);
Report wage_statements(const Books& books, const ReportContext& context);
Report federal_unemployment(const Books& books, const ReportContext& context);
Report payees_1099(const Books& books, const ReportContext& context);

// Function code 3: every employee's four quarters and year.
Report ytd_register(const Books& books, const ReportContext& context);

// Function code 4 and QTRBOOKS VERIFY: the verification of the books (VERIFY.CSV).
Report verification_report(const Verification& verification, const ReportContext& context);
// Its summary for the screen, lines of at most 78 characters: the conclusion, what was read,
// the first `shown` differences (cut to the width), how many more the printout names, and how
// many things could not be verified.
std::vector<std::string> verification_summary(const Verification& verification, std::size_t shown);

// One CSV field (common/csv.h).
using common::csv_field;

}  // namespace qtr
