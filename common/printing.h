// Printing through the kit: a printer of the configuration opened as every program opens it, and
// the one way a page goes out to it (print_page), which turns printer failures into the kit's
// off-line prompt. Every printout is pages (platform/page.h) sent here: the reports through the
// report writer (common/report_writer.h), the stubs and checks (payroll/pr_check.h), the time
// card labels.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/page.h"
#include "platform/printout.h"

namespace common {

class Kit;

// Opens a printer by its device text as every program does: a serial "COMn:…," text gets the
// options "CS,LF" appended (no waiting for clear-to-send, a line feed after each carriage
// return) and `serial_width`, a parallel "LPTn:" `parallel_width`; any other text is a file,
// without line breaking (0 is no breaking). `report` names the printout's PDF, which takes the
// block's mode strings and forms of `form_lines` lines (0: the paper's length). A failure goes
// through the kit's error trap and a printout that is not open comes back; so does a printer
// file that is a file of the system (common/read_drv.h, printer_file_status: 75).
// `append_to_file`: a printer file is appended to rather than made anew (platform::PrintJob).
platform::Printout open_printer(Kit& kit, std::string_view device_text, std::string_view report,
                                int parallel_width, int serial_width = 0, int form_lines = 0,
                                bool append_to_file = false);

enum class PageSent {
    kWhole,      // every statement went out
    kLinesLost,  // a printer failure the operator answered lost a statement (or more)
    kAbandoned,  // the failure answer gave the printout up; the rest of the page is unsent
};

// What a print that failed does; true gives the printout up. Without one, the kit's error trap
// answers: the off-line prompt for a printer failure, the end of the program for any other error
// (but those the trap passes), and printing goes on.
using PrintFailure = std::function<bool(const platform::Status&)>;

// Sends statements `first` to the end of `page` to the printout. A statement that fails is lost
// after the failure's answer (the next one goes on), except a held first statement
// (Page::hold_first), which is printed again while the printer fails and the operator answers
// the prompt. The PDF takes each statement once. The statements go to the printer's device in one
// write up to a failure (Printout::print_run), so a page is one write.
PageSent print_statements(Kit& kit, platform::Printout& printout, const platform::Page& page,
                          std::size_t first, const PrintFailure& failed = {});
// The whole page, then the page done on every sink (unless abandoned).
PageSent print_page(Kit& kit, platform::Printout& printout, const platform::Page& page,
                    const PrintFailure& failed = {});

}  // namespace common
