// Payroll entry (not built yet).
#include "main/functions.h"

namespace taly {

void enter_payroll(common::Kit& kit, MainState&) { function_not_built(kit, "Enter payroll data"); }
void modify_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Modify payroll data");
    kit.block().function_code = 0;  // leaving it, as F4 does: code 9 must not reopen it
}
void delete_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Delete a payroll entry");
}

}  // namespace taly
