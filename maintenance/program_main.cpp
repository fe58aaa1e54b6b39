// AMENDRUN placeholder until the program's own functions land: it says what it was asked and
// hands back to the main program.
#include "common/names.h"
#include "common/program_frame.h"
#include "common/money.h"

int main() {
    common::ProgramFrame frame("AMENDRUN", common::KitVariant::main_program());
    common::Kit& kit = frame.kit();
    kit.title();
    kit.cls();
    kit.title_box("  AMENDRUN  ");
    kit.normal();
    kit.print_centred(10, "Function code" + common::basic_str(frame.block().function_code));
    kit.print_centred(12, "This function of AMENDRUN is not built yet.");
    kit.print_centred(14, "Press any key to return to the main program...");
    kit.wait_key();
    frame.block().function_code = 0;
    kit.hand_over(common::program::kMain);
}
