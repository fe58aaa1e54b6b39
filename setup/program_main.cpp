// SETUP: installation, system configuration and password, company information, and the
// deletion of the year's data.
#include "common/program_frame.h"
#include "platform/process.h"
#include "setup/set.h"

int main(int argc, char** argv) {
    common::ProgramFrame frame("SETUP", common::KitVariant::setup());
    setup::run(frame.kit(), platform::command_tail(argc, argv));
}
