// What the stand-ins for the sibling programs share: a screen that shows what they were handed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/kit.h"
#include "common/money.h"

namespace siblings {

// Title box with the program's name, then the lines from row 6, then the closing line on
// row 22 and a key.
inline void show_handed(common::Kit& kit, std::string_view title,
                        const std::vector<std::string>& lines, std::string_view closing) {
    kit.title();
    kit.cls();
    kit.show_cursor(false);
    kit.title_box(title);
    kit.normal();
    int row = 6;
    for (const auto& line : lines) kit.print_at(row++, 5, line);
    kit.print_centred(22, closing);
    kit.blinking_block(kit.roles.normal_fg + platform::kBlink, kit.roles.normal_bg);
    kit.normal();
    kit.wait_key();
}

inline std::string code_line(const common::CommonBlock& block) {
    return "Function code:" + common::basic_str(block.function_code);
}

}  // namespace siblings
