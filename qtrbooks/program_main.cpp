// QTRBOOKS: the quarter-end and year-end reports, the year-to-date earnings register and the
// verification of the books; QTRBOOKS VERIFY from the command line.
#include "common/program_frame.h"
#include "common/recovery.h"
#include "platform/process.h"
#include "qtrbooks/quarter_books.h"

int main(int argc, char** argv) {
    const std::string tail = platform::command_tail(argc, argv);
    common::run_program("QTRBOOKS", common::KitVariant::main_program(), [&](common::Kit& kit) {
        if (qtr::is_verify_command(tail)) return qtr::verify_command(kit);
        if (tail.find_first_not_of(' ') != std::string::npos) {
            kit.cls();
            kit.print_line("QTRBOOKS KNOWS ONE COMMAND WORD: QTRBOOKS VERIFY VERIFIES THE BOOKS");
            return common::Outcome::end(platform::kExitFatal);
        }
        // The reports must not read figures an interrupted operation left half-written.
        common::recover_interrupted_group(kit);
        return qtr::quarter_books(kit);
    });
}
