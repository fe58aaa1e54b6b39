// ROSTERLS placeholder until the program's own functions land: it says what it was asked and
// hands back to the main program.
#include "common/money.h"
#include "common/names.h"
#include "common/program_frame.h"
#include "common/write_group.h"

int main() {
    common::run_program("ROSTERLS", common::KitVariant::lists(), [](common::Kit& kit) {
        common::recover_interrupted_group(kit);
        kit.title();
        kit.cls();
        kit.title_box("  ROSTERLS  ");
        kit.normal();
        kit.print_centred(10, "Function code" + common::basic_str(kit.block().function_code));
        kit.print_centred(12, "This function of ROSTERLS is not built yet.");
        kit.print_centred(14, "Press any key to return to the main program...");
        kit.wait_key();
        return common::Outcome::hand_over(common::program::kMain, 0);
    });
}
