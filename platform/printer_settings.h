// Where the printers of the configuration print and where their PDFs go, read from the
// environment once when a program starts (DriveMap::from_environment reads them with the drives)
// and carried by the drive map, through which every printout is opened:
//
//   KORVALDEN_LPT1 .. KORVALDEN_LPT3, KORVALDEN_COM1, KORVALDEN_COM2, one device each:
//     /path/file           the text appended to the file
//     |lp -d NAME          the text piped to a command, started without a shell
//     pdf:                 the PDF in place of the text, in the PDF folder (even with PDFs off)
//     pdf:/folder          the PDF in place of the text, in that folder
//     pdf:|lp -d NAME      the PDF piped to the command when the printout is closed
//     unset or empty       the text appended to $KORVALDEN_MACHINE/PRINTER/<device>
//   KORVALDEN_PDF=off      no PDF beside the text
//   KORVALDEN_PDF=/folder  the PDFs beside the text in that folder (else $KORVALDEN_MACHINE/PDF)
//   KORVALDEN_PDF_PAPER=A4 A4 pages (US Letter otherwise)
//   TMPDIR                 where the PDF for a command is made when PDFs are off (else /tmp)
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

enum class PaperSize { kLetter, kA4 };

// Paper of a setting text: "A4" (any case) is A4, anything else Letter.
PaperSize paper_size_of(std::string_view setting);

// Where one printer device sends its printout.
struct DeviceRoute {
    enum class Kind {
        kMachineFile,   // the text appended to the machine's PRINTER/<device>
        kFile,          // the text appended to the host file `target`
        kCommand,       // the text piped to the command `target`
        kPdf,           // the PDF alone, in the folder `target` (empty: the PDF folder)
        kPdfToCommand,  // the PDF alone, piped to the command `target` when whole
    };
    Kind kind = Kind::kMachineFile;
    std::string target;

    // The route of a setting text (the value of KORVALDEN_LPT1, say; empty: the machine file).
    static DeviceRoute of_setting(std::string_view setting);
    // The device's paper is the PDF.
    bool takes_pdf() const { return kind == Kind::kPdf || kind == Kind::kPdfToCommand; }
};

struct PrinterSettings {
    // The devices a setting may route, in the order of `routes`.
    static constexpr std::array<std::string_view, 5> kDevices = {"LPT1", "LPT2", "LPT3", "COM1",
                                                                 "COM2"};
    std::array<DeviceRoute, kDevices.size()> routes{};
    bool pdf_off = false;    // KORVALDEN_PDF=off
    std::string pdf_folder;  // KORVALDEN_PDF's folder; empty: the machine's own PDF folder
    PaperSize paper = PaperSize::kLetter;
    std::string temporary_folder = "/tmp";

    // Reads the settings above from the environment.
    static PrinterSettings from_environment();

    // The route of a device ("LPT1"); the machine file for a name that is no device.
    const DeviceRoute& route(std::string_view device) const;
    // Sets a device's route from a setting text, as the environment would (tests).
    void set_route(std::string_view device, std::string_view setting);
    // Sets the PDF folder from a KORVALDEN_PDF text: "off" (any case), a folder, or empty.
    void set_pdf(std::string_view setting);
    // The folder of the PDFs beside the text on the machine folder `machine`: the setting's
    // folder, else `machine`/PDF; empty when no PDF is made (PDFs off, or no machine folder).
    std::string pdf_folder_on(const std::string& machine) const;
};

}  // namespace platform
