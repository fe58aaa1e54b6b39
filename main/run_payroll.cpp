// Run the payroll (not built yet).
#include "main/functions.h"

namespace taly {

void run_payroll(common::Kit& kit, MainState&) { function_not_built(kit, "Run the payroll"); }

}  // namespace taly
