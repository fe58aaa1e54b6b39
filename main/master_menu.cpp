// The master menu entry. (The lightbar menu itself is still to come: for now a plain screen
// that says so and ends the run on a key.)
#include "main/main_program.h"

namespace taly {

void menu_entry(common::Kit& kit, MainState&) {
    kit.title();
    kit.cls();
    kit.title_box("       MASTER MENU        ");
    kit.normal();
    kit.print_centred(12, "The master menu is not built yet.");
    kit.print_centred(14, "Press any key to end the run.");
    kit.wait_key();
    kit.cls();
    kit.end(0);
}

}  // namespace taly
