// Pages of a printout, and the sinks that take them.
//
// A page is what a program prints on one page or form: its print statements in order, each the
// bytes the printer receives for it. A line is its text for the paper (paper_text: control bytes
// as dots) and CR LF; a mode string (the condensed and normal print codes) or a form feed goes as
// it is. A page is built in one place per printout: a report through the report writer
// (common/report_writer.h), a stub and a check in payroll/pr_check.h, QTRBOOKS's reports in
// qtrbooks/reports.h; and every sink of the printout takes the same pages: the printer's text
// (TextPrinter, platform/printer.h), the PDF (platform/pdf_printout.h), a test's string
// (StringSink, below). platform/printout.h opens the sinks of a printer of the configuration.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

// A line's text as it may reach a printer or a PDF: every control byte (below 32, and 127) a
// dot, the rest (code page 437 glyphs) as it is. Nothing typed into a data file can drive the
// printer.
std::string paper_text(std::string_view text);

struct Page {
    int number = 0;  // the report's page number when the page was sent (0: a page not counted)
    std::vector<std::string> statements;
    // The first statement is printed again until the printer takes it (a stub's first line, the
    // mode string a list opens with): the form waits for the printer rather than losing it.
    bool hold_first = false;

    // PRINT #n, text    the text for the paper, then CR LF
    void line(std::string_view text = {});
    // The same, the text's own buffer made the statement (a line built for it, no copy).
    void take_line(std::string text);
    // PRINT #n, bytes;  the bytes as they are (a mode string, a form feed)
    void codes(std::string_view bytes);
    // A page of these lines.
    static Page of_lines(const std::vector<std::string>& lines);

    // Statement `i` as a line's text: its bytes without the CR LF that ends a line.
    std::string line_text(std::size_t i) const;
    // Every statement so.
    std::vector<std::string> lines() const;
    // Statement `i` made the line `text`.
    void set_line(std::size_t i, std::string_view text);
    // Every byte of the page.
    std::string text() const;
};

// How a run of print statements went: those before `stopped_at` were printed, the one there
// failed with `status` (`stopped_at` is the page's size and the status ok when none failed).
struct PrintRun {
    std::size_t stopped_at = 0;
    Status status;
};

// A sink of the pages of one printout.
class PageSink {
  public:
    virtual ~PageSink() = default;
    // Prints statement `i` of `page`. A printer that fails gives a device error
    // (is_printer_error) and the statement is lost on it: the caller may send it again.
    virtual Status print(const Page& page, std::size_t i) = 0;
    // Prints statements `first` to the end of `page` in order, stopping at the first that
    // fails; that one is lost as print() loses it and the rest are not sent. The same as
    // print() for each in turn; a printer sends the run to its device at once.
    virtual PrintRun print_run(const Page& page, std::size_t first);
    // The page is whole: its last statement has been sent.
    virtual void page_done(const Page& /*page*/) {}
    // The end of the printout: a failure of the whole (a command that failed, a PDF that could
    // not be written).
    virtual Status close() { return Status::ok(); }
};

// A test's string: every statement appended as it is (no line breaking), and the pages counted.
class StringSink : public PageSink {
  public:
    // Both outlive the sink; `pages` may be null.
    explicit StringSink(std::string* text, int* pages = nullptr) : text_(text), pages_(pages) {}
    Status print(const Page& page, std::size_t i) override;
    void page_done(const Page& page) override;

  private:
    std::string* text_;
    int* pages_;
};

// The line width of a printer as a BASIC output channel keeps it: a character that would pass
// column `width` goes to a new line (CR LF first); CR and LF start a line afresh. A width of 0
// breaks nothing. Every other byte, a control byte too, takes a column.
class LineBreaker {
  public:
    explicit LineBreaker(int width) : width_(width) {}
    // The bytes of one statement with the line breaks the width adds.
    std::string broken(std::string_view bytes);
    // The same appended to `out`.
    void append_broken(std::string& out, std::string_view bytes);
    // The next statement starts a line (the statement before was lost).
    void restart() { column_ = 0; }

  private:
    int width_;
    int column_ = 0;
};

}  // namespace platform
