// The configuration screen in its two modes (installation, code 0; modification, code 2): the
// thirteen fields, their validation, the installation of the directories and program files, and
// the writing of DRIVE.FL.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/form_editor.h"
#include "common/money.h"
#include "common/names.h"
#include "platform/cp437.h"
#include "platform/process.h"
#include "setup/drive_file.h"
#include "setup/set.h"

namespace setup {

namespace {

using common::FieldKind;

// Field numbers of the configuration form.
enum ConfigField : int {
    kProgramDrive = 1,
    kDataDrive,
    kRegisterPort,
    kRegisterBaud,
    kRegisterParity,
    kRegisterWordLength,
    kRegisterStopBits,
    kCheckPort,
    kCheckBaud,
    kCheckParity,
    kCheckWordLength,
    kCheckStopBits,
    kColourDisplay,
};

constexpr std::array<common::FieldDef, 13> kConfigForm = {{
    {6, 21, 1, FieldKind::kText},     // program drive letter
    {6, 58, 1, FieldKind::kText},     // data drive letter
    {9, 21, 1, FieldKind::kText},     // register printer port 1-5
    {10, 21, 4, FieldKind::kNumber},  // baud rate
    {11, 21, 1, FieldKind::kText},    // parity
    {12, 21, 1, FieldKind::kNumber},  // word length
    {13, 21, 1, FieldKind::kNumber},  // stop bits
    {15, 21, 1, FieldKind::kText},    // check printer port 1-5
    {16, 21, 4, FieldKind::kNumber},
    {17, 21, 1, FieldKind::kText},
    {18, 21, 1, FieldKind::kNumber},
    {19, 21, 1, FieldKind::kNumber},
    {22, 58, 1, FieldKind::kYesNo},  // colour display
}};

// The notes of the check printer start one column further left than the register printer's.
constexpr std::array<common::ScreenLabel, 11> kLabels = {{
    {6, "     PROGRAM DRIVE:  :                       DATA DRIVE:  :"},
    {9, "  REGISTER PRINTER:          (1-LPT1:  2-LPT2:  3-LPT3:  4-COM1:  5-COM2:)"},
    {10, "         BAUD RATE:"},
    {11, "            PARITY:           These options are do not apply if you have"},
    {12, "       WORD LENGTH:           a parallel printer (lpt1:  lpt2: or lpt3:)"},
    {13, "         STOP BITS:"},
    {15, "     CHECK PRINTER:          (1-LPT1:  2-LPT2:  3-LPT3:  4-COM1:  5-COM2:)"},
    {16, "         BAUD RATE:"},
    {17, "            PARITY:          These options are do not apply if you have"},
    {18, "       WORD LENGTH:          a parallel printer (lpt1:  lpt2: or lpt3:)"},
    {19, "         STOP BITS:"},
}};

constexpr std::string_view kColourQuestion = "DO YOU HAVE A COLOR DISPLAY (Y/N)?  ";
constexpr std::string_view kFunctionKeys = "F7: SAVE SETUP   F4: ABANDON SETUP";
constexpr int kMessageRow = 23;

// --- validation ----------------------------------------------------------------------------

bool is_drive_letter(std::string_view v) {
    return v.size() == 1 && v[0] >= 'A' && v[0] <= 'Z';
}
bool is_port(std::string_view v) {
    double port = common::basic_val(v);
    return port >= 1 && port <= 5;
}
bool is_one_of(std::string_view v, std::initializer_list<std::string_view> values) {
    for (std::string_view allowed : values)
        if (v == allowed) return true;
    return false;
}
// Compared as four-character texts: the short rates pass only right-aligned.
bool is_baud_rate(std::string_view v) {
    return is_one_of(v, {"9600", "4800", "2400", "1200", " 300", " 110"});
}
bool is_parity(std::string_view v) {
    return is_one_of(v, {"S", "M", "E", "O", "N"});
}
bool is_word_length(std::string_view v) {
    return is_one_of(v, {"8", "7"});
}
bool is_stop_bits(std::string_view v) {
    return is_one_of(v, {"2", "1"});
}

// In this order; the first failure stops the validation.
constexpr std::array<common::FieldCheck, 12> kChecks = {{
    {kProgramDrive, is_drive_letter, "INVALID PROGRAM DRIVE - MUST BE A-Z"},
    {kDataDrive, is_drive_letter, "INVALID DATA DRIVE - MUST BE A-Z"},
    {kRegisterPort, is_port, "INVALID REGISTER PRINTER"},
    {kCheckPort, is_port, "INVALID CHECK PRINTER"},
    {kRegisterBaud, is_baud_rate, "INVALID BAUD RATE - REGISTER PRINTER "},
    {kRegisterParity, is_parity, "INVALID PARITY - REGISTER PRINTER"},
    {kRegisterWordLength, is_word_length, "INVALID WORD LENGTH - REGISTER PRINTER"},
    {kRegisterStopBits, is_stop_bits, "INVALID NUMBER OF STOP BITS - REGISTER"},
    {kCheckBaud, is_baud_rate, "INVALID BAUD RATE - CHECK PRINTER "},
    {kCheckParity, is_parity, "INVALID PARITY - CHECK PRINTER"},
    {kCheckWordLength, is_word_length, "INVALID WORD LENGTH - CHECK PRINTER"},
    {kCheckStopBits, is_stop_bits, "INVALID NUMBER OF STOP BITS - CHECK PRINTER"},
}};

bool validate(common::FormEditor& form) {
    return form.validate_fields(kChecks);
}

// --- the form ------------------------------------------------------------------------------

PrinterFields printer_on_form(const common::FormEditor& form, int first_field) {
    auto v = [&](int offset) { return std::string(form.value(first_field + offset)); };
    return {v(0), v(1), v(2), v(3), v(4)};
}

void put_printer(common::FormEditor& form, int first_field, const PrinterFields& printer) {
    form.set_value(first_field, printer.port);
    form.set_value(first_field + 1, printer.baud_rate);
    form.set_value(first_field + 2, printer.parity);
    form.set_value(first_field + 3, printer.word_length);
    form.set_value(first_field + 4, printer.stop_bits);
}

// The screen and the field table. Title box and labels take the colour in force when SETUP
// started: the screen sets none before them. In modification mode the fields come from
// DRIVE.FL, whose raw lines are returned (nullopt when it could not be read).
std::optional<std::vector<std::string>> prepare_form(common::FormEditor& form, ConfigMode mode) {
    common::Kit& kit = form.kit();
    const bool installing = mode == ConfigMode::kInstall;
    std::string_view title =
        installing ? " PAYROLL SETUP / INSTALLATION " : " MODIFY SYSTEM CONFIGURATION  ";
    kit.cls();
    using namespace platform::cp437;
    std::string rule(title.size(), kBoxHorizontal);
    kit.print_centred(1, kBoxTopLeft + rule + kBoxTopRight);
    kit.print_centred(2, kBoxVertical + std::string(title) + kBoxVertical);
    kit.print_centred(3, kBoxBottomLeft + rule + kBoxBottomRight);
    kit.print_labels(kLabels);
    kit.print_centred(22, kColourQuestion);
    kit.print_centred(24, kFunctionKeys);

    std::optional<std::vector<std::string>> lines;
    if (installing) {
        PrinterFields defaults{"1", "9600", "N", "8", "1"};
        put_printer(form, kRegisterPort, defaults);
        put_printer(form, kCheckPort, defaults);
        form.set_value(kColourDisplay, "Y");
    } else {
        platform::Result<std::vector<std::string>> read =
            kit.disk().read_lines(kit.block().program_path + std::string(common::kDriveFile));
        std::vector<std::string> raw;
        if (kit.trap(read.status())) {
            raw = *read;
            lines = raw;
        }
        raw.resize(7);
        form.set_value(kProgramDrive, raw[0].substr(0, 1));
        form.set_value(kDataDrive, raw[1].substr(0, 1));
        put_printer(form, kRegisterPort, printer_fields(raw[3]));
        put_printer(form, kCheckPort, printer_fields(raw[4]));
        form.set_value(kColourDisplay, raw[2] == "COL" ? "Y" : "N");
    }
    form.show_fields();
    return lines;
}

// --- installing ----------------------------------------------------------------------------

struct InstallPaths {
    std::string program_directory;  // with its drive: "C:\PAY89", "A:\"
    std::string data_directory;     // with its drive: "D:\PAY89"
    // Line 7 of a DRIVE.FL the program directory holds already: an installation over an
    // existing one keeps its password, as saving the configuration does.
    std::string password_line;
};

// Blanks row 23 (70 spaces, centred) and prints `text` centred on it.
void installation_message(common::Kit& kit, std::string_view text) {
    kit.print_centred(kMessageRow, std::string(70, ' '));
    kit.print_centred(kMessageRow, text);
}

// Tests the drives, makes the directories and, when SETUP runs from another drive than the
// program drive, copies the program files (both diskettes). nullopt after a failure that was
// shown on the form.
std::optional<InstallPaths> install(common::FormEditor& form) {
    common::Kit& kit = form.kit();
    platform::Disk& disk = kit.disk();
    const char program_drive = form.value(kProgramDrive)[0];
    const char data_drive = form.value(kDataDrive)[0];
    const std::string program_dir =
        program_drive == 'A' || program_drive == 'B' ? "\\" : installation_directory();
    const std::string data_dir = installation_directory();

    // Making a drive's root current tests that the drive exists; only "path not found" is
    // reported here (a drive that is not ready is caught by the program directory test).
    struct DriveTest {
        char drive;
        int field;
        std::string_view message;
    };
    const std::array<DriveTest, 2> drive_tests = {{
        {program_drive, kProgramDrive, "INVALID PROGRAM DRIVE"},
        {data_drive, kDataDrive, "INVALID DATA DRIVE"},
    }};
    for (const DriveTest& test : drive_tests) {
        kit.error_code = 0;
        kit.trap(disk.change_dir(std::string(1, test.drive) + ":\\"));
        if (kit.error_code == platform::dos_error::kPathNotFound) {
            form.fail_field(test.field, test.message);
            return std::nullopt;
        }
    }

    InstallPaths paths{std::string(1, program_drive) + ":" + program_dir,
                       std::string(1, data_drive) + ":" + data_dir,
                       {}};
    // A directory that exists already is no failure.
    kit.trap(disk.make_dir(paths.program_directory));
    kit.trap(disk.make_dir(paths.data_directory));

    // Read before the program files are copied, which may bring a DRIVE.FL of their own.
    const std::string existing =
        ending_in_backslash(paths.program_directory) + std::string(common::kDriveFile);
    platform::Result<std::vector<std::string>> old_lines = disk.read_lines(existing);
    if (kit.trap(old_lines.status())) {
        if (old_lines->size() >= 7) paths.password_line = (*old_lines)[6];
    } else if (kit.error_code != platform::dos_error::kFileNotFound &&
               kit.error_code != platform::dos_error::kPathNotFound) {
        // Writing over a file that cannot be read would drop its password unseen.
        form.fail_field(kProgramDrive, "UNABLE TO READ " + existing + " (ERROR" +
                                           common::basic_str(kit.error_code) +
                                           ") - SETUP NOT SAVED");
        return std::nullopt;
    }

    const std::string current = disk.current_dir();
    kit.blinking_normal();
    if (current.empty() || current[0] != program_drive) {
        kit.error_code = 0;
        kit.trap(disk.change_dir(paths.program_directory));
        if (kit.error_code != 0) {
            form.fail_field(kProgramDrive, "UNABLE TO CREATE PROGRAM DIRECTORY");
            return std::nullopt;
        }
        kit.print_centred(kMessageRow, "INSTALLING PROGRAM FILES...");
        kit.refresh(true);
        kit.trap(platform::copy_current_directory(disk, paths.program_directory));
        kit.beep();
        kit.beep();
        kit.print_centred(kMessageRow, "PLEASE INSERT DISK #2 NOW, AND PRESS A KEY");
        kit.wait_key();
        installation_message(kit, "INSTALLING PROGRAM FILES...");
        kit.refresh(true);
        kit.trap(platform::copy_current_directory(disk, paths.program_directory));
    }
    installation_message(kit, "FINISHED...");
    return paths;
}

// --- writing the configuration -------------------------------------------------------------

// Writes DRIVE.FL into the program path. A file that could not be written (the old one stays
// as it was) is shown on the form, and false is returned.
bool write_configuration(common::FormEditor& form, Configuration configuration) {
    common::Kit& kit = form.kit();
    configuration.program_path = ending_in_backslash(configuration.program_path);
    const std::string target = configuration.program_path + std::string(common::kDriveFile);
    kit.error_code = 0;
    platform::Status status =
        kit.disk().write_lines_atomic(target, drive_file_lines(configuration));
    if (kit.trap(status)) return true;
    form.fail_field(kProgramDrive, "UNABLE TO WRITE DRIVE.FL (ERROR" +
                                       common::basic_str(status.error()) + ") - SETUP NOT SAVED");
    return false;
}

}  // namespace

common::Outcome configuration_screen(common::Kit& kit, ConfigMode mode) {
    common::FormEditor form(kit, kConfigForm, kMessageRow);
    const std::optional<std::vector<std::string>> drive_lines = prepare_form(form, mode);
    const common::FormResult result = form.edit_until(1, [&] {
        if (!validate(form)) return false;
        Configuration configuration;
        configuration.colour_display = form.value(kColourDisplay) == "Y";
        configuration.register_printer = printer_on_form(form, kRegisterPort);
        configuration.check_printer = printer_on_form(form, kCheckPort);
        if (mode == ConfigMode::kInstall) {
            std::optional<InstallPaths> paths = install(form);
            if (!paths) return false;
            configuration.program_path = paths->program_directory;
            configuration.data_path = paths->data_directory + "\\";
            configuration.password_line = paths->password_line;
        } else {
            // The paths stay as DRIVE.FL has them; the drive fields do not change them. Without
            // the file there are no paths to keep, and nothing is written.
            if (!drive_lines) {
                form.fail_field(kProgramDrive, "UNABLE TO READ DRIVE.FL - SETUP NOT SAVED");
                return false;
            }
            std::vector<std::string> lines = *drive_lines;
            lines.resize(7);
            configuration.program_path = lines[0];
            configuration.data_path = lines[1];
            configuration.password_line = lines[6];
        }
        return write_configuration(form, configuration);
    });
    if (result == common::FormResult::kAbandon) {
        if (mode == ConfigMode::kModify) return common::Outcome::hand_over(common::program::kMain);
        kit.cls();
        return common::Outcome::end(0);
    }
    kit.normal();
    if (mode == ConfigMode::kModify) {
        kit.block().display_type.clear();
        return common::Outcome::hand_over(common::program::kMain);
    }
    kit.cls();
    return common::Outcome::end(0);
}

}  // namespace setup
