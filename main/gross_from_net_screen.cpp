// Compute gross from net: the screen (not built yet).
#include "main/functions.h"

namespace taly {

void compute_gross_from_net(common::Kit& kit, MainState&) {
    function_not_built(kit, "Compute gross from net");
}

}  // namespace taly
