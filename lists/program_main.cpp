// ROSTERLS: the lists and registers of the register printer.
#include "common/program_frame.h"
#include "lists/rosterls.h"

int main() {
    common::run_program("ROSTERLS", common::KitVariant::lists(), rosterls::run);
}
