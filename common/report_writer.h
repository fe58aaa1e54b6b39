// Reports on a printer: the pages of a printout built as text in one place and sent to its sinks.
//
// A report says what its printer receives as print statements: a line (text and CR LF), text
// without a line end (a mode string, a form feed that ends the printout) and form feeds. The
// writer keeps the statements of the current page (platform::Page) and sends them to the
// printout on a form feed, on flush() and when the report finishes; the page then starts afresh.
// Statements go out through print_statements (common/printing.h), so a printer failure shows the
// off-line prompt and loses that statement only, as a PRINT # that failed, while the PDF of the
// printout gets the same pages without any change to a report.
//
// Page rules stay the reports' own: each keeps the line count and page number of its Part (the
// writer holds them so that a heading routine can read them) and decides where its headings and
// form feeds go. The writer adds the text helpers every printout uses: a text centred the way
// the reports centre, a text at a column, the two company lines at the head of a page.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "common/print_mask.h"
#include "common/printing.h"
#include "platform/page.h"
#include "platform/printout.h"

namespace common {

class Kit;

// The device a report is printed on.
struct ReportFormat {
    int width = 140;          // characters a printed line holds (140 registers, 90 checks)
    int lines_per_page = 66;  // the form's length in lines (66 for paper, 21 for check forms)
    std::string condensed;    // the block's condensed_print
    std::string normal;       // the block's normal_print

    // The register printer of a block: 140 columns, 66 lines, the block's mode strings.
    static ReportFormat register_printer(const CommonBlock& block);
    // The check printer: 90 columns and forms of `lines_per_page` lines.
    static ReportFormat check_printer(const CommonBlock& block, int lines_per_page);
};

class ReportWriter {
  public:
    // The kit and the printout outlive the writer.
    ReportWriter(ReportFormat format, Kit& kit, platform::Printout& printout)
        : format_(std::move(format)), kit_(kit), printout_(printout) {}
    const ReportFormat& format() const { return format_; }

    // The report's own page state (its Part's `line_count` and `page_number`).
    int line_count = 0;
    int page_number = 0;

    // PRINT #n, text. A line is what the paper shows: its control bytes, which come from the
    // data files it was built from, are dots (platform::paper_text).
    void line(std::string_view text = {});
    // PRINT #n, USING mask; values...  the mask filled (common/print_mask.h) as a line, made in
    // the page's own statement.
    void line_using(std::string_view mask, std::initializer_list<MaskValue> values);
    void line_using(std::string_view mask, std::span<const MaskValue> values);
    // The same through a mask the report compiled once.
    void line_using(const PrintMask& mask, std::initializer_list<MaskValue> values);
    void line_using(const PrintMask& mask, std::span<const MaskValue> values);
    // PRINT #n, text;  the bytes as they are: the mode strings, a form feed.
    void text(std::string_view text);
    // The statements of a page built elsewhere (QTRBOOKS's reports), on this page.
    void add(const platform::Page& page);
    // The mode strings, without a line end.
    void condensed() { text(format_.condensed); }
    void normal() { text(format_.normal); }
    // Character 12, on a line of its own or without a line end: the page is done and sent.
    void form_feed(bool line_end);
    // The page's first statement is printed again until the printer takes it (the mode string
    // a list opens with: the list waits for the printer).
    void hold_first() { page_.hold_first = true; }
    // Sends what the page holds so far. False when a statement was lost.
    bool flush();
    // The last statements sent, the page done.
    void finish();
    // The head every list and register page starts with: two empty lines, the company lines
    // (company_lines below, with this page number) and an empty line.
    void company_heading(const CommonBlock& block, std::string_view date, int label_column);

    // The bytes of the current page so far (sent or not).
    const platform::Page& page() const { return page_; }

  private:
    // The page sent and done; the next starts empty.
    void page_done();
    // An empty string for a statement: one of a page done, its room kept, when there is one.
    std::string spare_statement();

    ReportFormat format_;
    Kit& kit_;
    platform::Printout& printout_;
    platform::Page page_;
    std::size_t sent_ = 0;            // statements of page_ already sent
    std::vector<std::string> spare_;  // the statements of the last page done, for the next
};

// --- text helpers ---------------------------------------------------------------------------

// The text preceded by (width − length) ÷ 2 blanks, a half going up (51.5 blanks are 52).
std::string centred_text(std::string_view text, int width);
// The text blank-filled (or cut) to `width`.
std::string padded(std::string_view text, std::size_t width);
// Appends blanks to `line` up to column − 1 (1-based), then the text. A line already past the
// column gets the text at its end.
void put_at(std::string& line, int column, std::string_view text);
// A page number as a heading prints it: a blank before and after (PRINT n).
std::string page_number_text(int page);
// The two company lines of a heading: `owners` with "DATE:  " and the date, `company_name` with
// "PAGE: " and the page number, both labels at `label_column`.
std::array<std::string, 2> company_lines(const CommonBlock& block, std::string_view date, int page,
                                         int label_column);

}  // namespace common
