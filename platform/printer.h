// Printers. A device text of the configuration ("LPT1:".."LPT3:", a serial "COM1:9600,N,8,1,"
// with the options the programs append, or any other name, which is a file) opens an output
// channel to a host sink:
//   KORVALDEN_LPT1=/path/file       appended to the file
//   KORVALDEN_LPT1=|lp -d NAME      piped to a command, started without a shell
//   otherwise                       appended to $KORVALDEN_MACHINE/PRINTER/LPT1
// The channel behaves as a BASIC output channel: CR LF line ends, lines longer than the set
// width broken, control bytes passed through. A device sink that fails, on opening or on a
// write, reports a device error (25 device fault, 27 out of paper, 57 device I/O error; 24 on a
// time-out) and is opened again for the next print, so the channel stays usable and the text
// of the failed print is lost. A command's own output is discarded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"

namespace platform {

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
    PrinterChannel() = default;
    PrinterChannel(std::unique_ptr<PrinterSink> sink, int width)
        : sink_(std::move(sink)), width_(width) {}

    // Opens the printer of a device text. `width` 0 means no line breaking (BASIC's 255). A
    // device always opens (its faults come with the prints); a file name fails as files do.
    static Result<PrinterChannel> open(const Disk& disk, std::string_view device_text, int width);

    bool is_open() const { return sink_ != nullptr; }
    // PRINT #n, text;   (no line end)
    Status print(std::string_view text);
    // PRINT #n, text    (with CR LF)
    Status print_line(std::string_view text = {});
    Status close();

private:
    std::unique_ptr<PrinterSink> sink_;
    int width_ = 0;
    int column_ = 0;
};

// The device name of a device text: "LPT1", "COM2", or empty for a file name.
std::string printer_device_name(std::string_view device_text);

}  // namespace platform
