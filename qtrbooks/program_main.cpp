// QTRBOOKS: the quarter-end and year-end reports and the year-to-date earnings register.
#include "common/program_frame.h"
#include "common/recovery.h"
#include "common/write_group.h"
#include "qtrbooks/quarter_books.h"

int main() {
    common::run_program("QTRBOOKS", common::KitVariant::main_program(), [](common::Kit& kit) {
        // The reports must not read figures an interrupted operation left half-written.
        common::recover_interrupted_group(kit);
        return qtr::quarter_books(kit);
    });
}
