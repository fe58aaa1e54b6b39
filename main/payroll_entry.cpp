// Payroll entry (not built yet).
#include "main/functions.h"

namespace taly {

void enter_payroll(common::Kit& kit, MainState&) { function_not_built(kit, "Enter payroll data"); }
void modify_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Modify payroll data");
}
void delete_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Delete a payroll entry");
}

}  // namespace taly
