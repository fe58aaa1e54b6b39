// 1989TALY: the main payroll program.
#include "common/program_frame.h"
#include "main/main_program.h"

int main() {
    common::run_program("1989TALY", common::KitVariant::main_program(), taly::run);
}
