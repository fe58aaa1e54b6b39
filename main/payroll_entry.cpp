// Payroll entry (not built yet).
#include "main/functions.h"

namespace taly {

common::Outcome enter_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Enter payroll data");
    return common::Outcome::back();
}
common::Outcome modify_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Modify payroll data");
    kit.block().function_code = 0;  // leaving it, as F4 does: code 9 must not reopen it
    return common::Outcome::back();
}
common::Outcome delete_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Delete a payroll entry");
    return common::Outcome::back();
}

}  // namespace taly
