// Reports on a printer: the pages of a printout built as text in one place and handed to sinks.
//
// A report says what its printer receives as print statements: a line (text and CR LF), text
// without a line end (a mode string, a form feed that ends the printout) and form feeds. The
// writer keeps the statements of the current page (ReportPage) and sends them to every sink on a
// form feed, on flush() and when the report finishes; the page then starts afresh. The printer
// sink sends each statement through the kit's error trap, so a printer failure shows the
// off-line prompt and loses that statement only, as a PRINT # that failed; another sink (a PDF
// of each printout) gets the same pages without any change to a report.
//
// Page rules stay the reports' own: each keeps the line count and page number of its Part (the
// writer holds them so that a heading routine can read them) and decides where its headings and
// form feeds go. The writer adds the text helpers every printout uses: a text centred the way
// the reports centre, a text at a column, the two company lines at the head of a page.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "platform/printer.h"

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

// One page of a printout as its printer receives it: the bytes of each print statement in
// order (a line's statement ends in CR LF; a form feed is character 12).
struct ReportPage {
    int number = 0;  // the report's page number when the page was sent
    std::vector<std::string> statements;

    std::string text() const;  // every byte of the page
};

class ReportSink {
  public:
    virtual ~ReportSink() = default;
    // Statements `first` to the end of the page are new: print them. False when any was lost
    // (a printer failure the operator has answered).
    virtual bool send(const ReportPage& page, std::size_t first) = 0;
    // The page is whole: its form feed was sent or the report finished. A sink that lays out
    // pages (a PDF) acts here; a printer has printed it already.
    virtual void page_done(const ReportPage& /*page*/) {}
};

// Opens a printer by its device text as every program does: a serial "COMn:…," text gets the
// options "CS,LF" appended (no waiting for clear-to-send, a line feed after each carriage
// return) and `serial_width`, a parallel "LPTn:" `parallel_width`; any other text is a file,
// without line breaking (0 is no breaking). `report` names the printout's PDF twin, which
// takes the block's mode strings and forms of `form_lines` lines (0: the paper's length). A
// failure goes through the kit's error trap and a closed channel comes back; so does a printer
// file that is a file of the system (common/read_drv.h, printer_file_status: 75).
// `append_to_file`: a printer file is appended to rather than made anew (platform::PrintJob).
platform::PrinterChannel open_printer(Kit& kit, std::string_view device_text,
                                      std::string_view report, int parallel_width,
                                      int serial_width = 0, int form_lines = 0,
                                      bool append_to_file = false);

// A printer channel through the kit's error trap.
class PrinterReportSink : public ReportSink {
  public:
    PrinterReportSink(Kit& kit, platform::PrinterChannel& channel) : kit_(kit), channel_(channel) {}
    bool send(const ReportPage& page, std::size_t first) override;

  private:
    Kit& kit_;
    platform::PrinterChannel& channel_;
};

// Everything in one string (tests, benchmarks).
class StringReportSink : public ReportSink {
  public:
    bool send(const ReportPage& page, std::size_t first) override;
    void page_done(const ReportPage& /*page*/) override { ++pages; }
    std::string text;
    int pages = 0;
};

class ReportWriter {
  public:
    explicit ReportWriter(ReportFormat format) : format_(std::move(format)) {}
    // Sinks are not owned; they outlive the writer.
    void add_sink(ReportSink& sink) { sinks_.push_back(&sink); }
    const ReportFormat& format() const { return format_; }

    // The report's own page state (its Part's `line_count` and `page_number`).
    int line_count = 0;
    int page_number = 0;

    // PRINT #n, text. A line is what the paper shows: its control bytes, which come from the
    // data files it was built from, are dots (platform::paper_text).
    void line(std::string_view text = {});
    // PRINT #n, text;  the bytes as they are: the mode strings, a form feed.
    void text(std::string_view text);
    // The mode strings, without a line end.
    void condensed() { text(format_.condensed); }
    void normal() { text(format_.normal); }
    // Character 12, on a line of its own or without a line end: the page is done and sent.
    void form_feed(bool line_end);
    // Sends what the page holds so far. False when a statement was lost on a sink.
    bool flush();
    // Forgets the page so far, sent or not: a printout that starts again from its beginning.
    void restart();
    // The last statements sent, the page done.
    void finish();
    // The head every list and register page starts with: two empty lines, the company lines
    // (company_lines below, with this page number) and an empty line.
    void company_heading(const CommonBlock& block, std::string_view date, int label_column);

    // The bytes of the current page so far (sent or not).
    const ReportPage& page() const { return page_; }

  private:
    ReportFormat format_;
    std::vector<ReportSink*> sinks_;
    ReportPage page_;
    std::size_t sent_ = 0;  // statements of page_ already sent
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
