// PRE: pre-pay and termination checks (not built yet).
#include "main/functions.h"

namespace taly {

void prepay_or_termination(common::Kit& kit, MainState&) {
    function_not_built(kit, "Pre-pay or termination");
}

}  // namespace taly
