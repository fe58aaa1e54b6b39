// A printout: the sinks one printer of the configuration prints its pages on, opened from its
// device text (platform/printer.h) and the printer settings the drive map carries
// (platform/printer_settings.h).
//
// Every printout has two sinks of the same pages (platform/page.h): the printer's text
// (TextPrinter) and the PDF of it (PdfPrintout, platform/pdf_printout.h), one file per open and
// close, named by the program, the report and the time the printout opened
// (PROGRAM-REPORT-YYYYMMDD-HHMMSS.pdf) in the PDF folder of the settings. A `pdf:` device has
// the PDF alone as its paper (into a folder, or piped to a command when the printout closes);
// with PDFs off a printout has the text alone.
//
// The PDF gets each print statement once, whatever the printer did with it: a statement the
// printer failed and is sent again (print with `again`) goes to the printer alone, and a
// statement the printer lost is on the PDF. The PDF's own failures never stop the text: they are
// told on stderr when the printout closes, unless the PDF is the device, when close() reports
// them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/page.h"
#include "platform/pdf_printout.h"
#include "platform/status.h"

namespace platform {

// What a printout's PDF needs to know of it.
struct PrintJob {
    std::string report;              // names the file ("CHECKS"); empty: the device's name
    std::string condensed = "\x0f";  // the mode strings of the printer (the block's)
    std::string normal = "\x12";
    int form_lines = 0;  // lines of one form (42: a stub above a check); 0: the paper's length
    // The clock that names the PDF by the time the printout opens: the program's own, which
    // runs on from KORVALDEN_DATE / KORVALDEN_TIME. Null: the clock of the program's console
    // (the system clock when there is none).
    const Clock* clock = nullptr;
    // A printer named as a file is made anew when it opens (as DOS opens a file for output);
    // true appends to it instead (a printout that follows another one on the same file).
    bool append_to_file = false;
    // The PDF alone, whatever the device: nothing goes to its paper (pages made again of
    // forms the paper has already). A `pdf:` device makes its PDF as ever; with PDFs off the
    // printout has no sink at all.
    bool pdf_only = false;
};

class Printout {
  public:
    Printout();  // not open
    // A printout on sinks of the caller's (tests): the printer (null: none) and the PDF beside
    // it (null: none); `pdf_is_device`: the PDF is the printer's paper.
    explicit Printout(std::unique_ptr<PageSink> printer, std::unique_ptr<PdfPrintout> pdf = nullptr,
                      bool pdf_is_device = false);
    Printout(Printout&&) noexcept;
    Printout& operator=(Printout&&) noexcept;
    ~Printout();  // closes, as close() does

    // Opens the printer of a device text, `width` characters to a line (0: no line breaking).
    // A device always opens (its faults come with the prints); a file name fails as files do.
    static Result<Printout> open(const Disk& disk, std::string_view device_text, int width,
                                 const PrintJob& job = {});

    bool is_open() const { return open_; }
    // The PDF is the device's paper (a `pdf:` device).
    bool pdf_is_device() const { return pdf_is_device_; }
    // The PDF this printout makes ("" without one).
    std::string pdf_path() const;

    // Statement `i` of `page` to every sink: what the printer says. `again`: the statement is
    // sent again after the printer failed it, to the printer alone (the PDF has it).
    Status print(const Page& page, std::size_t i, bool again = false);
    // Statements `first` to the end of `page` to every sink, the printer's at once, up to the
    // first the printer fails (PageSink::print_run); the PDF gets the ones the printer was sent,
    // the failed one too, as print() of each in turn gives them.
    PrintRun print_run(const Page& page, std::size_t first);
    // The page is whole (PageSink::page_done) on every sink.
    void page_done(const Page& page);
    // Closes the sinks: the printer's failure, else the PDF's when it is the device.
    Status close();

  private:
    Status finish_pdf();

    bool open_ = false;
    std::unique_ptr<PageSink> printer_;
    std::unique_ptr<PdfPrintout> pdf_;
    bool pdf_is_device_ = false;
    std::string pdf_command_;  // a command the finished PDF is piped to
    bool pdf_kept_ = true;     // false: the PDF was made only for the command
};

// The folder the PDF of a printout on this device goes to ("" when none is made).
std::string pdf_folder_for(const Disk& disk, std::string_view device_text);

// Deletes the part files a printout killed half-way left in the PDF folders (NAME.pdf.part, the
// names Printout gives): the machine's own PDF folder (unless it leads out of the machine), the
// KORVALDEN_PDF folder and the folders of the "pdf:/folder" devices. A link among them is deleted
// itself, never what it points to. Gives how many were deleted. The caller makes sure no
// printout still needs its part file (a payroll run left unfinished may).
int remove_unfinished_pdfs(const Disk& disk);

}  // namespace platform
