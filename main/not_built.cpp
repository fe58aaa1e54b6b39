#include "main/functions.h"

namespace taly {

void function_not_built(common::Kit& kit, std::string_view function_name) {
    kit.title();
    kit.cls();
    kit.show_cursor(false);
    kit.title_box("      NOT BUILT YET       ");
    kit.normal();
    kit.print_centred(11, std::string(function_name));
    kit.print_centred(13, "This function is not built yet.");
    kit.print_centred(15, "Press any key to return to the master menu...");
    kit.wait_key();
}

}  // namespace taly
