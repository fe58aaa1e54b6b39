// COLORS: the three colour roles, chosen once per program start from the display type.
#pragma once

#include <string_view>

namespace common {

struct ColourRoles {
    int highlight_fg = 0, highlight_bg = 7;  // the field being edited, the lightbar item
    int title_fg = 14, title_bg = 0;         // title boxes, function-key lines, headings
    int normal_fg = 7, normal_bg = 0;        // everything else

    // "COL" gives the colour set, anything else the monochrome set.
    static ColourRoles for_display(std::string_view display_type);
};

}  // namespace common
