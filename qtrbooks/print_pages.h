// The one way QTRBOOKS prints: a list of pages to the register printer through the report
// writer (so every sink of a printout gets the same pages), condensed print first, a form feed
// between pages, normal print and a form feed at the end.
#pragma once

#include <vector>

#include "common/kit.h"
#include "platform/page.h"
#include "platform/printout.h"
#include "qtrbooks/reports.h"

namespace qtr {

// Opens the register printer: COM with "CS,LF" and a width of 140, LPT with a width of 140,
// anything else as a file.
// `report` names the printout's PDF twin.
platform::Printout open_register_printer(common::Kit& kit, std::string_view report);

// Sends the pages: condensed_print (no line end), each line with CR LF, a form feed on a line
// of its own between pages, then normal_print and a form feed (no line end). A printer failure
// shows the kit's off-line prompt and goes on with the next line; the failed line is lost.
void send_pages(common::Kit& kit, platform::Printout& printout,
                const std::vector<platform::Page>& pages);

}  // namespace qtr
