// Run the payroll (not built yet).
#include "main/functions.h"

namespace taly {

common::Outcome run_payroll(common::Kit& kit, MainState&) {
    function_not_built(kit, "Run the payroll");
    return common::Outcome::back();
}

}  // namespace taly
