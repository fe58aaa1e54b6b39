// READ_DRV: the seven values of DRIVE.FL. Each line is one value: a line that begins with a
// double quote gives the text up to the closing quote (or the end of the line when there is
// none); any other line gives its text with leading blanks dropped. Missing lines read empty.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_block.h"
#include "platform/files.h"

namespace common {

struct DriveConfig {
    std::string program_path;      // line 1
    std::string data_path;         // line 2
    std::string display_type;      // line 3
    std::string register_printer;  // line 4
    std::string check_printer;     // line 5
    std::string version_line;      // line 6
    std::string password_check;    // line 7, held by the program itself, never in the block
};

// The value of one line by the reading rule.
std::string drive_line_value(std::string_view line);

// The seven values from the lines of the file.
DriveConfig parse_drive_lines(const std::vector<std::string>& lines);

// Reads DRIVE.FL at `dos_path` (the current directory by default).
platform::Result<DriveConfig> read_drv(const platform::Disk& disk,
                                       std::string_view dos_path = "DRIVE.FL");

// The longest value any line can sensibly hold (a DOS path is far shorter); a longer one is
// damage, and would not even fit the environment a hand-over passes the block in.
inline constexpr std::size_t kLongestDriveValue = 127;

// What is wrong with a configuration for the main program to run on, as one line for the
// operator naming the line of DRIVE.FL and what to do; empty when nothing is. Empty program or
// data paths and values longer than kLongestDriveValue are refused.
std::string configuration_fault(const DriveConfig& config);

// A printer that is a file (any device text but LPT1: to LPT3:, COM1: and COM2:) may not be a
// file of the system itself, which its printout would replace: a data file of the company
// (data_path + prefix + any extension), a program of the package in the program directory
// (1989TALY, AMENDRUN, ROSTERLS, SETUP, BATCHRUN, QTRBOOKS, BACK, CONVERT, with or without
// .EXE) or DRIVE.FL there. Names are compared as the host files they map to: names ignoring
// case, links followed, two names of one file the same file. Gives 75 (path/file access
// error) with a message naming the printer and what it is; ok for a device, another file, or a
// name that maps to no host path (the printer's open then says what is wrong with it).
platform::Status printer_file_status(const platform::Disk& disk, std::string_view device_text,
                                     std::string_view program_path, std::string_view data_path,
                                     std::string_view prefix);
// The same for a printer of the block's own installation (its paths and company prefix).
platform::Status printer_file_status(const platform::Disk& disk, const CommonBlock& block,
                                     std::string_view device_text);

// configuration_fault, then each printer by printer_file_status: one line for the operator
// naming the line of DRIVE.FL, the printer and what it is; empty when nothing is wrong. The
// main program's start refuses such a file with it (as BACK RESTORE may, before it restores one).
std::string configuration_fault(const platform::Disk& disk, const DriveConfig& config);

// Lines 1 to 6 into the configuration part of the block.
void apply_configuration(const DriveConfig& config, CommonBlock& block);

}  // namespace common
