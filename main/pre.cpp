// PRE: pre-pay and termination checks (not built yet).
#include "main/functions.h"

namespace taly {

common::Outcome prepay_or_termination(common::Kit& kit, MainState&) {
    function_not_built(kit, "Pre-pay or termination");
    return common::Outcome::back();
}

}  // namespace taly
