// BATCHRUN: the payroll run, handed over by "Run the payroll" (or by 1989TALY at start-up when
// a run was interrupted).
#include "batchrun/batchrun.h"
#include "common/program_frame.h"

int main() {
    common::run_program("BATCHRUN", common::KitVariant::main_program(), batchrun::run);
}
