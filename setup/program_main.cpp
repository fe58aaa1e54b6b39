// SETUP: installation, system configuration and password, company information, and the
// deletion of the year's data.
#include "common/program_frame.h"
#include "platform/process.h"
#include "setup/set.h"

int main(int argc, char** argv) {
    const std::string tail = platform::command_tail(argc, argv);
    common::run_program("SETUP", common::KitVariant::setup(),
                        [&](common::Kit& kit) { return setup::run(kit, tail); });
}
