// The local functions of the master menu. Each returns to the menu entry when it is done
// (or hands over, or ends the program).
#pragma once

#include "common/kit.h"
#include "main/main_program.h"

namespace taly {

// Employee maintenance.
void add_employee(common::Kit& kit, MainState& state);
// Asks for the employee on the selection screen, unless state.returning_from_employee is set
// (F2 on the payroll entry form): then it edits state.selected_record at once. Returns to its
// caller after F7 and F4 alike.
void modify_employee(common::Kit& kit, MainState& state);

// Payroll maintenance.
void prepay_or_termination(common::Kit& kit, MainState& state);
void enter_payroll(common::Kit& kit, MainState& state);
void modify_payroll(common::Kit& kit, MainState& state);
void delete_payroll(common::Kit& kit, MainState& state);

// Payroll processing: collects the run's dates and first check number, then hands over to
// BATCHRUN (or returns on F4).
void run_payroll(common::Kit& kit, MainState& state);

// System utilities.
void compute_gross_from_net(common::Kit& kit, MainState& state);

// A screen that says a function is not built yet; returns on a key.
void function_not_built(common::Kit& kit, std::string_view function_name);

}  // namespace taly
