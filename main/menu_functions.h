// The master menu's own functions (besides those of main/functions.h): System shutdown, Backup
// files and the misc reports menu with its period selection.
#pragma once

#include "common/kit.h"
#include "common/outcome.h"
#include "main/main_program.h"

namespace taly {

// Makes the program directory current, shows the closing text and ends the program.
common::Outcome system_shutdown(common::Kit& kit, MainState& state);

// The backup screen, then the installation's BACK program in the program directory. Returns to
// the menu entry when BACK has finished, or after a key when it could not run or failed.
common::Outcome backup_files(common::Kit& kit, MainState& state);

// The misc reports menu. "RETURN TO THE MAIN MENU" sets function_code 0 and returns; the reports
// hand over to QTRBOOKS or (after the period selection) to ROSTERLS.
common::Outcome misc_reports_menu(common::Kit& kit, MainState& state);

}  // namespace taly
