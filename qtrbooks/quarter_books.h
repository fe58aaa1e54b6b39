// QTRBOOKS: the screen of the quarter-end reports (function code 1), the year-end reports (2),
// the year-to-date earnings register (3) and the verification of the books (4): F7 prints the
// reports on the register printer and writes their CSV exports into the EXPORT folder of the
// data drive; F4 goes back. Either way the program hands back to the main program with function
// code 0. A quarter-end report that printed whole is recorded in the file of quarters reported
// (common/quarter_reports.h).
#pragma once

#include <string>
#include <string_view>

#include "common/kit.h"
#include "common/names.h"
#include "common/outcome.h"
#include "platform/clock.h"

namespace qtr {

// The quarter the screen proposes: the last quarter that has closed by the date. The reports
// of a quarter are made after its end, while postings already go to the new quarter; after
// 1989 it is quarter 4, and in the first quarter of 1989, when none has closed, quarter 1.
int proposed_quarter(const platform::DateTime& today);

// The EXPORT folder of the data drive (common/names.h): the main program's start cleans it too.
using common::export_folder;

common::Outcome quarter_books(common::Kit& kit);

// QTRBOOKS VERIFY from the command line: the tail is the one word VERIFY (any case, leading
// blanks).
bool is_verify_command(std::string_view command_tail);

// The exit status of QTRBOOKS VERIFY when the books are out of balance; 0 in balance, the fatal
// status when they could not be verified.
inline constexpr int kExitOutOfBalance = 2;

// QTRBOOKS VERIFY: the data path, printer and company from DRIVE.FL of the current directory
// and the company file (when no block was handed over), an interrupted operation taken back,
// then the books verified, the findings printed on the register printer and VERIFY.CSV
// written, and a summary on the screen. Ends with 0, kExitOutOfBalance or the fatal status.
common::Outcome verify_command(common::Kit& kit);

}  // namespace qtr
