// BATCHRUN stand-in. The payroll run is a sibling program outside this system: this stand-in
// shows what "Run the payroll" handed it and hands back to the main program, block unchanged.
#include "common/names.h"
#include "common/program_frame.h"
#include "siblings/sibling.h"

int main() {
    common::run_program("BATCHRUN", common::KitVariant::main_program(), [](common::Kit& kit) {
        const common::CommonBlock& block = kit.block();
        siblings::show_handed(kit, "  BATCHRUN - PAYROLL RUN  ",
                          {siblings::code_line(block),
                           "Check date (period_from):    " + block.period_from,
                           "Period ending (period_to):   " + block.period_to,
                           "First check number:          " + block.check_number, "",
                           "The payroll run program is not part of this system."},
                          "Press any key to return to the main program...");
        return common::Outcome::hand_over(common::program::kMain);
    });
}
