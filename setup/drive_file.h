// The configuration lines SETUP writes to DRIVE.FL and reads back into its form. A printer is
// kept on the form as five fields (port 1 to 5, baud rate, parity, word length, stop bits) and in
// the file as one device line: "LPT1:" to "LPT3:" for ports 1 to 3, or for ports 4 and 5 a
// quoted serial text "COMn:baud,parity,word,stop," whose quotes are part of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// One printer's fields of the configuration form, each exactly as the form holds it.
struct PrinterFields {
    std::string port;         // width 1: "1".."3" LPT1: to LPT3:, "4" COM1:, "5" COM2:
    std::string baud_rate;    // width 4: "9600", "4800", "2400", "1200", " 300", " 110"
    std::string parity;       // width 1: S, M, E, O or N
    std::string word_length;  // width 1: 7 or 8
    std::string stop_bits;    // width 1: 1 or 2

    bool operator==(const PrinterFields&) const = default;
};

// The DRIVE.FL line of a printer. A port below "4" (compared as text) gives "LPT" + port + ":";
// any other port gives a double quote, "COM", the port's number minus 3, ":", baud rate, ",",
// parity, ",", word length, ",", stop bits, "," and a double quote. The serial fields of a
// parallel printer are not written.
std::string printer_line(const PrinterFields& printer);

// The form fields of a DRIVE.FL printer line as it stands in the file (quotes included): a
// leading quote is dropped; the port is the character at position 4 read as a number, plus 3
// when the text begins with "C", whose baud rate, parity, word length and stop bits are then
// taken from positions 6 to 9, 11, 13 and 15; any other text gets "9600", "N", "8" and "1".
// Positions past the end of a short line give short (or empty) fields.
PrinterFields printer_fields(std::string_view line);

// The path with a "\" appended when it does not end in one.
std::string ending_in_backslash(std::string path);

// What the configuration screen saves.
struct Configuration {
    std::string program_path;  // written ending in "\" (appended when missing)
    std::string data_path;
    bool colour_display = true;
    PrinterFields register_printer;
    PrinterFields check_printer;
    // Line 7 as it stands: only the password change (SETUP PASSWORD) changes it, so that
    // changing a printer never opens the system to everyone.
    std::string password_line;
};

// The seven lines of DRIVE.FL: program path, data path, "COL" or "MON", the register printer,
// the check printer, the version line and the password line kept as it was.
std::vector<std::string> drive_file_lines(const Configuration& configuration);

}  // namespace setup
