#include "common/read_drv.h"

#include <array>
#include <optional>

#include "common/names.h"
#include "platform/printer.h"

namespace common {

namespace {

bool iequals(std::string_view a, std::string_view b) {
    return platform::to_upper_ascii(a) == platform::to_upper_ascii(b);
}

// The files of the system a printer file may not be, and how a message names each.
enum class SystemFile { kDataFile, kProgram, kDriveFile };

std::string_view described(SystemFile file) {
    switch (file) {
        case SystemFile::kDataFile:
            return "a data file of the company";
        case SystemFile::kProgram:
            return "a program of the system";
        case SystemFile::kDriveFile:
            return "DRIVE.FL";
    }
    return "";
}

// A name of the company's data files: the prefix with any extension.
bool is_data_name(std::string_view name, std::string_view prefix) {
    const std::string upper = platform::to_upper_ascii(name);
    const std::string stem = platform::to_upper_ascii(prefix);
    return upper == stem ||
           (upper.size() > stem.size() && upper.starts_with(stem) && upper[stem.size()] == '.');
}

// A program of the package or DRIVE.FL, as they stand in the program directory.
std::optional<SystemFile> program_directory_file(std::string_view name) {
    if (iequals(name, kDriveFile)) return SystemFile::kDriveFile;
    const std::array<std::string_view, 8> programs = {
        program::kMain,     program::kMaintenance,  program::kLists,   program::kSetup,
        program::kBatchRun, program::kQuarterBooks, program::kConvert, "BACK.EXE"};
    for (std::string_view program : programs) {
        const std::string_view bare = program.substr(0, program.rfind('.'));
        if (iequals(name, program) || iequals(name, bare)) return SystemFile::kProgram;
    }
    return std::nullopt;
}

// The host place of a DOS directory (empty: the current one).
platform::HostPlace directory_place(const platform::Disk& disk, std::string_view dos_dir) {
    platform::Result<std::string> host = disk.host_path(dos_dir.empty() ? "." : dos_dir);
    return host ? platform::host_place(*host) : platform::HostPlace{};
}

// Which file of the system, among those `kind_of` names in a directory, the printer is: by the
// name it is written under, or by the file it reaches.
template <class KindOf>
std::optional<SystemFile> file_of_directory(const platform::Disk& disk, std::string_view dos_dir,
                                            const platform::HostPlace& printer, KindOf kind_of) {
    const platform::HostPlace directory = directory_place(disk, dos_dir);
    if (directory.reached.empty()) return std::nullopt;
    if (printer.folder == directory.reached)
        if (std::optional<SystemFile> kind = kind_of(printer.name)) return kind;
    if (printer.reached.empty()) return std::nullopt;
    platform::Result<std::vector<std::string>> names =
        disk.list_files(dos_dir.empty() ? "." : dos_dir);
    if (!names) return std::nullopt;
    for (const std::string& name : *names) {
        std::optional<SystemFile> kind = kind_of(name);
        if (kind && printer.same_file(platform::host_place(directory.reached + "/" + name)))
            return kind;
    }
    return std::nullopt;
}

std::optional<SystemFile> system_file_of_printer(const platform::Disk& disk,
                                                 std::string_view device_text,
                                                 std::string_view program_path,
                                                 std::string_view data_path,
                                                 std::string_view prefix) {
    if (device_text.empty() || !platform::printer_device_name(device_text).empty())
        return std::nullopt;
    platform::Result<std::string> host = disk.host_path(device_text);
    if (!host) return std::nullopt;
    const platform::HostPlace printer = platform::host_place(*host);
    auto data = [&](std::string_view name) -> std::optional<SystemFile> {
        if (is_data_name(name, prefix)) return SystemFile::kDataFile;
        return std::nullopt;
    };
    if (auto file = file_of_directory(disk, data_path, printer, data)) return file;
    return file_of_directory(disk, program_path, printer, program_directory_file);
}

// The text cut from the front to `room` characters, "..." before what is left.
std::string fitted(std::string_view text, std::size_t room) {
    if (text.size() <= room) return std::string(text);
    return "..." + std::string(text.substr(text.size() - (room - 3)));
}

}  // namespace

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

platform::Status printer_file_status(const platform::Disk& disk, std::string_view device_text,
                                     std::string_view program_path, std::string_view data_path,
                                     std::string_view prefix) {
    std::optional<SystemFile> file =
        system_file_of_printer(disk, device_text, program_path, data_path, prefix);
    if (!file) return platform::Status::ok();
    return platform::Status(platform::dos_error::kPathFileAccessError,
                            "printer " + std::string(device_text) + " is " +
                                std::string(described(*file)) +
                                ": not written, name another printer with SETUP");
}

platform::Status printer_file_status(const platform::Disk& disk, const CommonBlock& block,
                                     std::string_view device_text) {
    return printer_file_status(
        disk, device_text, block.program_path, block.data_path,
        block.company_prefix.empty() ? kCompanyPrefix : std::string_view(block.company_prefix));
}

std::string configuration_fault(const platform::Disk& disk, const DriveConfig& config) {
    if (std::string fault = configuration_fault(config); !fault.empty()) return fault;
    const std::pair<int, const std::string&> printers[] = {{4, config.register_printer},
                                                           {5, config.check_printer}};
    for (const auto& [line, device_text] : printers) {
        std::optional<SystemFile> file = system_file_of_printer(
            disk, device_text, config.program_path, config.data_path, kCompanyPrefix);
        if (!file) continue;
        const std::string what = *file == SystemFile::kDataFile  ? " IS A DATA FILE"
                                 : *file == SystemFile::kProgram ? " IS A PROGRAM"
                                                                 : " IS DRIVE.FL";
        const std::string head = "DRIVE.FL LINE " + std::to_string(line) + ": PRINTER ";
        const std::string tail = what + " - RUN SETUP";
        return head + fitted(device_text, 78 - head.size() - tail.size()) + tail;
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
