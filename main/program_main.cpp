// 1989TALY: the main payroll program.
#include "common/program_frame.h"
#include "main/main_program.h"

int main() {
    common::ProgramFrame frame("1989TALY", common::KitVariant::main_program());
    taly::MainState state;
    taly::start_up(frame.kit(), state);
    taly::menu_entry(frame.kit(), state);
}
