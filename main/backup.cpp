// Backup files: the backup screen, then the installation's BACK program (a batch file or
// program supplied with the installation does the copying) run in the program directory.
#include <string>

#include "common/money.h"
#include "main/menu_functions.h"
#include "main/menu_logic.h"
#include "platform/process.h"

namespace taly {

namespace {

constexpr std::string_view kBackupProgram = "BACK";

// BACK did not do its work: the reason, a key, back to the menu.
void report_backup_failure(common::Kit& kit, const std::string& reason) {
    kit.normal();
    kit.cls();
    kit.show_cursor(false);
    kit.title_box("    BACKUP DATA FILES    ");
    kit.normal();
    kit.print_centred(10, reason);
    kit.beep();
    kit.print_at(14, 1, "     Press any key to return to the master menu...");
    kit.blinking_block(kit.roles.normal_bg + platform::kBlink, kit.roles.normal_fg);
    kit.normal();
    kit.wait_key();
}

}  // namespace

common::Outcome backup_files(common::Kit& kit, MainState&) {
    kit.normal();
    kit.cls();
    kit.title_box("    BACKUP DATA FILES    ");
    kit.normal();
    kit.locate(9, 1);
    kit.print_line("     This routine will backup all of your data files.  Please remove the disk");
    kit.print_line("     in drive A: (the first disk drive on your system) and insert your backup");
    kit.print_line("     disk.");
    kit.print_at(14, 1, "     Press any key when ready to proceed...");
    kit.blinking_block(kit.roles.normal_bg + platform::kBlink, kit.roles.normal_fg);
    kit.normal();
    kit.wait_key();

    kit.normal();
    kit.cls();
    const std::string& directory = kit.block().program_path;
    int exit_status = 0;
    platform::Status status = platform::run_child_program(kit.disk(), kit.console(), directory,
                                                          kBackupProgram, exit_status);
    if (status.error() == platform::dos_error::kFileNotFound) {
        report_backup_failure(kit, "NO BACKUP MADE: THERE IS NO BACK PROGRAM IN " +
                                       menu::program_directory(directory));
    } else if (!status) {
        report_backup_failure(kit, "NO BACKUP MADE: THE BACK PROGRAM CANNOT BE RUN (ERROR" +
                                       common::basic_str(status.error()) + ")");
    } else if (exit_status != 0) {
        report_backup_failure(kit, "THE BACK PROGRAM ENDED WITH ERROR STATUS" +
                                       common::basic_str(exit_status) + " - CHECK THE BACKUP");
    }
    return common::Outcome::back();
}

}  // namespace taly
