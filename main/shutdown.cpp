// System shutdown: the program directory made current, the closing text, the end of the run.
#include <array>
#include <cstdio>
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

void system_shutdown(common::Kit& kit, MainState&) {
    kit.trap(kit.disk().change_dir(menu::program_directory(kit.block().program_path)));
    kit.normal();
    kit.cls();
    for (std::string_view line : kClosingText) kit.print_line(line);
    // The terminal console works on the alternate screen, which its release takes away; the
    // closing text is written again on the restored terminal so that it stays, as it did.
    kit.console().release();
    for (std::string_view line : kClosingText)
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    kit.end(0);
}

}  // namespace taly
