#include "common/colors.h"

namespace common {

ColourRoles ColourRoles::for_display(std::string_view display_type) {
    ColourRoles roles;  // monochrome: black on white, yellow on black, white on black
    if (display_type == "COL") {
        roles.highlight_bg = 11;  // black on light cyan
        roles.normal_fg = 11;     // light cyan on black
    }
    return roles;
}

}  // namespace common
