// ROSTERLS: the lists and registers of the register printer.
#include "common/program_frame.h"
#include "common/recovery.h"
#include "common/write_group.h"
#include "lists/rosterls.h"

int main() {
    common::run_program("ROSTERLS", common::KitVariant::lists(), [](common::Kit& kit) {
        common::recover_interrupted_group(kit);
        return rosterls::run(kit);
    });
}
