// Function 2, "Display last nets": the net pay of every check of the last payroll run from .NET,
// five to a row and 85 to a page, under the run date, the check date and the period-ending
// date. Read-only.
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "common/print_mask.h"
#include "maintenance/amendrun.h"

namespace amendrun {

namespace {

constexpr int kPerPage = 85;  // seventeen rows of five, rows 7 to 23
constexpr char kRule = static_cast<char>(196);
constexpr char kFullBlock = static_cast<char>(219);

void draw_header(common::Kit& kit, const common::net::LastNets& nets) {
    kit.cls();
    kit.title_box(" DISPLAY LAST NET AMOUNTS ");
    kit.normal();
    kit.print_at(1, 58, "  RUN DATE: " + nets.run_date);
    kit.print_at(2, 58, "CHECK DATE: " + nets.check_date);
    kit.print_at(3, 58, "PER ENDING: " + nets.period_ending);
    kit.print_at(5, 1,
                 " EMP#      AMT   EMP#      AMT   EMP#      AMT   EMP#      AMT   EMP#      AMT");
    kit.print_at(6, 1, " " + std::string(77, kRule));
    // The entries run on from row 7, column 2, sixteen characters each, without line ends.
    kit.print_at(7, 1, " ");
}

void wait_with_prompt(common::Kit& kit, std::string_view prompt) {
    kit.normal();
    kit.print_centred(25, prompt);
    kit.blinking_normal();
    kit.print(std::string(1, kFullBlock));
    kit.normal();
    kit.wait_key();
}

}  // namespace

common::Outcome last_nets(common::Kit& kit) {
    const int stays = kit.block().code();
    platform::Result<common::net::LastNets> read =
        common::net::read_last_nets(kit.disk(), kit.block());
    common::net::LastNets nets;
    if (kit.trap(read.status())) nets = std::move(*read);

    draw_header(kit, nets);
    const std::size_t count = nets.amounts.size();
    for (std::size_t n = 1; n <= count; ++n) {
        const common::net::Amount& amount = nets.amounts[n - 1];
        if (amount.blinks())
            kit.blinking_normal();
        else
            kit.normal();
        kit.print(amount.employee_number + common::print_using(" #####.##   ", {amount.net_pay}));
        if (n < count && n % kPerPage == 0) {
            wait_with_prompt(kit, "Press any key to view next page...");
            draw_header(kit, nets);
        }
    }
    wait_with_prompt(kit, "Press any key to return to the main menu...");
    return hand_back(stays);
}

}  // namespace amendrun
