// EMP_SCR: employee maintenance (not built yet).
#include "main/functions.h"

namespace taly {

void add_employee(common::Kit& kit, MainState&) { function_not_built(kit, "Add a new employee"); }

void modify_employee(common::Kit& kit, MainState&) {
    function_not_built(kit, "Modify an existing employee");
}

}  // namespace taly
