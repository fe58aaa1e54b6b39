// The local functions of the master menu. Each returns what happens next: back to the menu
// entry when it is done, a hand-over, or the end of the program.
#pragma once

#include <optional>

#include "common/kit.h"
#include "common/outcome.h"
#include "main/main_program.h"

namespace taly {

// Employee maintenance.
common::Outcome add_employee(common::Kit& kit, MainState& state);
// Asks for the employee on the selection screen, unless state.returning_from_employee is set
// (F2 on the payroll entry form): then it edits state.selected_record at once. Returns to its
// caller after F7 and F4 alike.
common::Outcome modify_employee(common::Kit& kit, MainState& state);

// Payroll maintenance.
common::Outcome prepay_or_termination(common::Kit& kit, MainState& state);
common::Outcome enter_payroll(common::Kit& kit, MainState& state);
common::Outcome modify_payroll(common::Kit& kit, MainState& state);
common::Outcome delete_payroll(common::Kit& kit, MainState& state);
// Appends an entry (the employee number, every value and amount blank) for every employee of
// the master file marked for automatic checks; nothing is calculated or posted.
void add_automatic_checks(common::Kit& kit);

// Payroll processing: collects the run's dates and first check number, then hands over to
// BATCHRUN (or returns on F4).
common::Outcome run_payroll(common::Kit& kit, MainState& state);

// While a payroll run is unfinished, work that would change what it prints (an entry made,
// changed or deleted, the automatic checks, a pre-paid check, a void) is refused: a screen says
// "FINISH THE PAYROLL RUN FIRST", and F7 there hands over to BATCHRUN. Nothing when no run is
// unfinished; otherwise what happens next (back to the menu on F4).
std::optional<common::Outcome> finish_run_first(common::Kit& kit);

// System utilities.
common::Outcome compute_gross_from_net(common::Kit& kit, MainState& state);

}  // namespace taly
