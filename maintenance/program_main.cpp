// AMENDRUN: review of the payroll input, the last net amounts, voiding a check and time card
// labels, each handed over by the main program with its function code.
#include "common/program_frame.h"
#include "common/recovery.h"
#include "common/write_group.h"
#include "maintenance/amendrun.h"

int main() {
    common::run_program("AMENDRUN", common::KitVariant::maintenance(), [](common::Kit& kit) {
        common::recover_interrupted_group(kit);
        return amendrun::run(kit);
    });
}
