#include "common/read_drv.h"

namespace common {

std::string drive_line_value(std::string_view line) {
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        auto close = line.find('"');
        return std::string(line.substr(0, close));
    }
    auto first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(line.substr(first));
}

DriveConfig parse_drive_lines(const std::vector<std::string>& lines) {
    std::array<std::string, 7> values;
    for (std::size_t i = 0; i < values.size() && i < lines.size(); ++i)
        values[i] = drive_line_value(lines[i]);
    return DriveConfig{values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
}

platform::Result<DriveConfig> read_drv(const platform::Disk& disk, std::string_view dos_path) {
    platform::Result<std::vector<std::string>> lines = disk.read_lines(dos_path);
    if (!lines) return lines.status();
    return parse_drive_lines(*lines);
}

std::string configuration_fault(const DriveConfig& config) {
    struct Line {
        int number;
        std::string_view name;
        const std::string& value;
        bool required;
    };
    const Line lines[] = {
        {1, "PROGRAM PATH", config.program_path, true},
        {2, "DATA PATH", config.data_path, true},
        {3, "DISPLAY TYPE", config.display_type, false},
        {4, "REGISTER PRINTER", config.register_printer, false},
        {5, "CHECK PRINTER", config.check_printer, false},
        {6, "VERSION LINE", config.version_line, false},
        {7, "PASSWORD", config.password_check, false},
    };
    for (const Line& line : lines) {
        std::string which =
            "DRIVE.FL LINE " + std::to_string(line.number) + " (" + std::string(line.name) + ")";
        if (line.required && line.value.empty())
            return which + " IS EMPTY - RUN SETUP TO CONFIGURE THE SYSTEM";
        if (line.value.size() > kLongestDriveValue)
            return which + " IS TOO LONG - RUN SETUP TO CONFIGURE THE SYSTEM";
    }
    return {};
}

void apply_configuration(const DriveConfig& config, CommonBlock& block) {
    block.program_path = config.program_path;
    block.data_path = config.data_path;
    block.display_type = config.display_type;
    block.register_printer = config.register_printer;
    block.check_printer = config.check_printer;
    block.version_line = config.version_line;
}

}  // namespace common
