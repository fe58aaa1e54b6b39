// 1989TALY, the main payroll program: its program-wide state and its entry points.
#pragma once

#include <string>

#include "common/kit.h"
#include "common/outcome.h"
#include "common/payroll_records.h"

namespace taly {

// Values the main program holds for its whole run (not part of the shared block).
struct MainState {
    std::string password_check;  // DRIVE.FL line 7; never shown, never written
    int current_quarter = 1;     // 1..4, the quarter of the system date at start-up

    // The employee selection's result (select_employee): the chosen employee's record number
    // in .EMP (0 = none) and its 4-character employee number.
    int selected_record = 0;
    std::string selected_number;
    // A message stored for the next screen to show once it is drawn; that screen empties it.
    std::string pending_message;
    // Set by payroll entry before it opens "Modify an existing employee" with F2: the employee
    // screen then edits selected_record without asking and returns to payroll entry.
    bool returning_from_employee = false;

    // Payroll entry: 0 "Enter payroll data", 1 "Modify payroll data", 2 "Delete a payroll
    // entry"; the entry values and the field to resume at while the employee screen is open
    // (or a stored entry is loaded for modification).
    int entry_mode = 0;
    common::entry::Texts saved_entry;
    int resume_field = 1;
};

// Start-up: configuration, colours, password, title box, data-file layout tests, counters
// file, the hand-over to SETUP while no company is loaded, current_quarter. Returns back when
// the master menu is due, otherwise the end or the hand-over.
common::Outcome start_up(common::Kit& kit, MainState& state);

// The master menu entry: function code 9 and 10 open their functions at once; otherwise the
// master menu. Every function returns here; the menu entry returns only the end of the program
// (System shutdown) or a hand-over.
common::Outcome menu_entry(common::Kit& kit, MainState& state);

// The whole program: start-up, then the menu entry.
common::Outcome run(common::Kit& kit);

}  // namespace taly
