// System shutdown: the program directory made current, the closing text, the end of the run.
#include <array>
#include <string_view>

#include "main/menu_functions.h"
#include "main/menu_logic.h"

namespace taly {

namespace {

constexpr std::array<std::string_view, 5> kClosingText = {
    "THANK YOU FOR",
    "     USING KORVALDEN (TM).",
    "          IF YOU LIKE OUR PROGRAM AND",
    "               REFER US TO A FRIEND, YOU WILL",
    "                    RECEIVE A $10.00 REFERRAL FEE.",
};

}  // namespace

common::Outcome system_shutdown(common::Kit& kit, MainState&) {
    kit.trap(kit.disk().change_dir(menu::program_directory(kit.block().program_path)));
    kit.normal();
    kit.cls();
    for (std::string_view line : kClosingText) kit.print_line(line);
    return common::Outcome::end(0);  // the closing text stays on the terminal
}

}  // namespace taly
