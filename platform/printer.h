// Printers: the text of a printout as the printer takes it. A device text of the configuration
// ("LPT1:".."LPT3:", a serial "COM1:9600,N,8,1," with the options the programs append, or any
// other name, which is a file) has a device, where the printer's bytes go: a device routed as
// its settings say (platform/printer_settings.h: a host file, a command, the machine's PRINTER
// folder), or a file of the DOS disk. A command's own output is discarded.
//
// The printer (TextPrinter) is the sink of the pages (platform/page.h) that behaves as a BASIC
// output channel: each statement's bytes as the page holds them (a line is already its paper
// text and CR LF), a line longer than the width broken, the mode strings and form feeds passed
// through. A device that fails, on opening or on a write, reports a device error (25 device
// fault, 27 out of paper, 57 device I/O error; 24 on a time-out) and is opened again for the next
// print, so the printer stays usable and the text of the failed statement is lost.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/page.h"
#include "platform/status.h"

namespace platform {

// Where a printer's bytes go: a file, a command's input, a test's string.
class PrinterDevice {
  public:
    // How write_pieces went: the piece that failed (the number of pieces when none did).
    struct Written {
        std::size_t failed = 0;
        Status status;
    };

    virtual ~PrinterDevice() = default;
    virtual Status write(std::string_view bytes) = 0;
    // The pieces of `bytes` that end at `ends` (ascending, the last at its size), written in
    // order up to the first that fails, as write() of each in turn would write them: the bytes
    // before the failure are out, those after it are not sent. The default calls write() per
    // piece; a host file or command takes them all in one write.
    virtual Written write_pieces(std::string_view bytes, std::span<const std::size_t> ends);
    virtual Status close() { return Status::ok(); }
};

// A device that collects everything in a string (tests).
std::unique_ptr<PrinterDevice> make_string_device(std::string* into);

// The device of a device text whose route is not a PDF (DeviceRoute::takes_pdf). A DOS device
// always opens (a fault now is told at the first write, and the device is opened again at each
// write after a failure), except one that leads out of the machine folder (76). Any other name
// is an output file on the DOS disk, made anew through the disk (a private file of its drive,
// never a link out of it), or appended to when `append_to_file` and it exists; it fails as files
// do.
Result<std::unique_ptr<PrinterDevice>> open_printer_device(const Disk& disk,
                                                           std::string_view device_text,
                                                           bool append_to_file);

// The printer: the pages' statements to a device, `width` columns to a line (0: no breaking,
// BASIC's 255).
class TextPrinter : public PageSink {
  public:
    TextPrinter(std::unique_ptr<PrinterDevice> device, int width);
    ~TextPrinter() override;  // closes, as close() does; a destructor has no one to tell
    Status print(const Page& page, std::size_t i) override;
    // The run's statements broken into one buffer and written to the device at once.
    PrintRun print_run(const Page& page, std::size_t first) override;
    Status close() override;

  private:
    std::unique_ptr<PrinterDevice> device_;
    LineBreaker breaker_;
    std::string run_;                // the bytes of a run, kept for the next one
    std::vector<std::size_t> ends_;  // where each statement of the run ends in run_
};

// Runs a command (split at blanks, started without a shell) with the file as its input and
// waits for it: 25 (device fault) when it cannot start or does not end with status 0. `name`
// names the command in the message.
Status pipe_file_to_command(const std::string& file, std::string_view command,
                            const std::string& name);

// The device name of a device text: "LPT1", "COM2", or empty for a file name.
std::string printer_device_name(std::string_view device_text);

// True when two device texts reach one printer as Printout::open maps them: one DOS device
// ("LPT1:" and "PRN", "COM1:9600,N,8,1," and "COM1:1200,N,8,1,"), two devices set to one file or
// one command (KORVALDEN_LPT1 and KORVALDEN_LPT2), or one file by two names. A device that takes
// its PDFs into a folder is a printer of its own: each printout is a file of its own.
bool same_printer(const Disk& disk, std::string_view a, std::string_view b);

}  // namespace platform
