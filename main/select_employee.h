// SELECT AN EMPLOYEE: finds one employee of the employee master by number (12, 012 and 0012
// are the same) or by the beginning of the last name, for "Modify an existing employee",
// "Enter payroll data" and "Pre-pay or termination".
#pragma once

#include <string_view>

#include "common/form_editor.h"
#include "common/kit.h"
#include "main/main_program.h"

namespace taly {

inline constexpr std::string_view kEmployeeNotFound = "EMPLOYEE NAME / NUMBER NOT FOUND";

// Shows the selection screen and runs its one-field form. Returns the form result: kAbandon on
// F4, with state.selected_record 0; otherwise state.selected_record is the record number of
// the chosen employee in .EMP (0 when nothing was found or chosen) and state.selected_number
// its 4-character employee number. The screen has no message row of its own: its messages go on
// `message_row` ("Modify an existing employee" gives 23, the other callers the row of the
// screen before, Kit::message_row). A message a caller stored with store_pending_message is
// shown once the screen is drawn.
common::FormResult select_employee(common::Kit& kit, MainState& state, int message_row);

// Stores a message for the next screen that honours it (the selection screen, the reference
// prompt of modify and delete) to show once it is drawn.
void store_pending_message(MainState& state, std::string_view text);

// The callers' loop around select_employee: true once an employee is chosen (selected_record
// and selected_number set), false on F4. When nothing was found the screen is shown again with
// "EMPLOYEE NAME / NUMBER NOT FOUND" pending.
bool choose_employee(common::Kit& kit, MainState& state, int message_row);

}  // namespace taly
