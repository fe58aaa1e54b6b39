// The printer device lines and the seven lines of DRIVE.FL as SETUP writes and reads them.
#include "setup/drive_file.h"

#include "common/money.h"
#include "common/names.h"

namespace setup {

namespace {

// MID$(text, position, length) with positions from 1; past the end gives what is there.
std::string mid(std::string_view text, std::size_t position, std::size_t length) {
    if (position < 1 || position > text.size()) return {};
    return std::string(text.substr(position - 1, length));
}

}  // namespace

std::string printer_line(const PrinterFields& printer) {
    if (printer.port < "4") return "LPT" + printer.port + ":";
    long long com_port = common::whole_number(common::basic_val(printer.port)) - 3;
    return "\"COM" + std::to_string(com_port) + ":" + printer.baud_rate + "," + printer.parity +
           "," + printer.word_length + "," + printer.stop_bits + ",\"";
}

PrinterFields printer_fields(std::string_view line) {
    if (!line.empty() && line.front() == '"') line.remove_prefix(1);
    long long port = common::whole_number(common::basic_val(mid(line, 4, 1)));
    PrinterFields printer{"", "9600", "N", "8", "1"};
    if (!line.empty() && line.front() == 'C') {
        port += 3;
        printer.baud_rate = mid(line, 6, 4);
        printer.parity = mid(line, 11, 1);
        printer.word_length = mid(line, 13, 1);
        printer.stop_bits = mid(line, 15, 1);
    }
    // One digit on the form: the last digit of the number.
    std::string digits = std::to_string(port < 0 ? -port : port);
    printer.port = digits.substr(digits.size() - 1);
    return printer;
}

std::string ending_in_backslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

std::vector<std::string> drive_file_lines(const Configuration& configuration) {
    return {ending_in_backslash(configuration.program_path),
            configuration.data_path,
            configuration.colour_display ? "COL" : "MON",
            printer_line(configuration.register_printer),
            printer_line(configuration.check_printer),
            std::string(common::kVersionLine),
            configuration.password_line};
}

}  // namespace setup
