// Printers. A device text of the configuration ("LPT1:".."LPT3:", a serial "COM1:9600,N,8,1,"
// with the options the programs append, or any other name, which is a file) opens an output
// channel to a host sink:
//   KORVALDEN_LPT1=/path/file       appended to the file
//   KORVALDEN_LPT1=|lp -d NAME      piped to a command, started without a shell
//   otherwise                       appended to $KORVALDEN_MACHINE/PRINTER/LPT1
// The channel behaves as a BASIC output channel: CR LF line ends, lines longer than the set
// width broken, control bytes of a print statement passed through (the mode strings, form
// feeds). A line of text (print_line) is what the paper shows: its control bytes, which can
// only have come from the data files (an escape sequence in a name), are dots. A device sink that
// fails, on opening or on a write, reports a device error (25 device fault, 27 out of paper, 57
// device I/O error; 24 on a time-out) and is opened again for the next print, so the channel stays
// usable and the text of the failed print is lost. A command's own output is discarded.
//
// Every channel makes a PDF of its printout beside the text (platform/pdf_printout.h lays it
// out), one file per open and close, named by the program, the report and the time the printout
// opened (PROGRAM-REPORT-YYYYMMDD-HHMMSS.pdf), in $KORVALDEN_MACHINE/PDF:
//   KORVALDEN_PDF=off               no PDF beside the text
//   KORVALDEN_PDF=/folder           PDFs go to that folder
//   KORVALDEN_PDF_PAPER=A4          A4 pages (US Letter otherwise)
// and a device may take the PDF in place of the text:
//   KORVALDEN_LPT1=pdf:             the PDF only (in the PDF folder, even when KORVALDEN_PDF=off)
//   KORVALDEN_LPT1=pdf:/folder      the PDF only, in that folder
//   KORVALDEN_LPT1=pdf:|lp -d NAME  the PDF piped to the command when the printout is closed
// The PDF gets each print statement once, whatever the device did with it: a statement that
// failed and is sent again at once is not repeated. Its own failures never stop the text: they
// are told on stderr, unless the device is the PDF, when close() reports a device fault.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"

namespace platform {

class PdfPrintout;

// What a channel's PDF needs to know of its printout.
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
};

class PrinterSink {
  public:
    virtual ~PrinterSink() = default;
    virtual Status write(std::string_view bytes) = 0;
    virtual Status close() { return Status::ok(); }
};

// A sink that collects everything in a string (tests).
std::unique_ptr<PrinterSink> make_string_sink(std::string* into);

class PrinterChannel {
  public:
    PrinterChannel();
    PrinterChannel(std::unique_ptr<PrinterSink> sink, int width);
    // With a PDF beside the text (`pdf_is_device`: in place of it, the text sink a null one).
    PrinterChannel(std::unique_ptr<PrinterSink> sink, int width, std::unique_ptr<PdfPrintout> pdf,
                   bool pdf_is_device = false);
    PrinterChannel(PrinterChannel&&) noexcept;
    PrinterChannel& operator=(PrinterChannel&&) noexcept;
    ~PrinterChannel();  // closes, as close() does

    // Opens the printer of a device text. `width` 0 means no line breaking (BASIC's 255). A
    // device always opens (its faults come with the prints); a file name fails as files do.
    static Result<PrinterChannel> open(const Disk& disk, std::string_view device_text, int width,
                                       const PrintJob& job = {});

    bool is_open() const { return sink_ != nullptr; }
    // PRINT #n, text;   (no line end)
    Status print(std::string_view text);
    // PRINT #n, text    (with CR LF), the text as paper_text gives it
    Status print_line(std::string_view text = {});
    Status close();
    // The PDF this printout makes ("" without one).
    std::string pdf_path() const;

  private:
    Status finish_pdf();

    std::unique_ptr<PrinterSink> sink_;
    int width_ = 0;
    int column_ = 0;
    std::unique_ptr<PdfPrintout> pdf_;
    bool pdf_is_device_ = false;
    std::string pdf_command_;  // a command the finished PDF is piped to
    bool pdf_kept_ = true;     // false: the PDF was made only for the command
    std::string failed_;       // the last statement the device failed
};

// Deletes the part files a printout killed half-way left in the PDF folders (NAME.pdf.part, the
// names this channel gives): the machine's own PDF folder (unless it leads out of the machine),
// the KORVALDEN_PDF folder and the folders of the "pdf:/folder" devices. A link among them is
// deleted itself, never what it points to. Gives how many were deleted. The caller makes sure no
// printout still needs its part file (a payroll run left unfinished may).
int remove_unfinished_pdfs(const Disk& disk);

// A line's text as it may reach a printer or a PDF: every control byte (below 32, and 127) a
// dot, the rest (code page 437 glyphs) as it is.
std::string paper_text(std::string_view text);

// The device name of a device text: "LPT1", "COM2", or empty for a file name.
std::string printer_device_name(std::string_view device_text);

// True when two device texts reach one printer as PrinterChannel::open maps them: one DOS
// device ("LPT1:" and "PRN", "COM1:9600,N,8,1," and "COM1:1200,N,8,1,"), two devices set to one
// file or one command (KORVALDEN_LPT1 and KORVALDEN_LPT2), or one file by two names. A device
// that takes its PDFs into a folder is a printer of its own: each printout is a file of its own.
bool same_printer(const Disk& disk, std::string_view a, std::string_view b);

}  // namespace platform
