// QTRBOOKS stand-in. The quarter-end, year-end and year-to-date reports are a sibling program
// outside this system: this stand-in shows what it was handed and hands back, block unchanged.
#include "common/names.h"
#include "common/program_frame.h"
#include "siblings/sibling.h"

namespace {

std::string report_name(int code) {
    switch (code) {
        case common::code::quarter_books::kQuarterEnd: return "Quarter end reports";
        case common::code::quarter_books::kYearEnd: return "Year end reports";
        case common::code::quarter_books::kYtdEarnings: return "Year-to-date earnings register";
        default: return "(no report of that code)";
    }
}

}  // namespace

int main() {
    common::run_program("QTRBOOKS", common::KitVariant::main_program(), [](common::Kit& kit) {
        const common::CommonBlock& block = kit.block();
        siblings::show_handed(kit, "  QTRBOOKS - REPORTS  ",
                          {siblings::code_line(block), "Report: " + report_name(block.code()), "",
                           "The report program is not part of this system."},
                          "Press any key to return to the main program...");
        return common::Outcome::hand_over(common::program::kMain);
    });
}
