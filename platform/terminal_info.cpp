#include "platform/terminal_info.h"

// Last: <term.h> defines macros such as `lines` and `columns`.
#include <curses.h>
#include <term.h>

namespace platform {

TerminalInfo::TerminalInfo(int fd) {
    int error = 0;
    // With an error pointer setupterm reports failure instead of printing and exiting.
    loaded_ = ::setupterm(nullptr, fd, &error) == OK;
}

std::optional<std::string> TerminalInfo::string(const char* name) const {
    if (!loaded_) return std::nullopt;
    const char* value = ::tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0')
        return std::nullopt;
    // Padding ("$<50>", a delay for slow terminals) is for tputs; written as it stands it
    // would show on the screen.
    std::string text(value);
    for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
        std::size_t end = text.find('>', at);
        if (end == std::string::npos || text.find_first_not_of("0123456789.*/", at + 2) != end) {
            at += 2;
            continue;
        }
        text.erase(at, end - at + 1);
    }
    if (text.empty()) return std::nullopt;
    return text;
}

int TerminalInfo::number(const char* name) const {
    if (!loaded_) return -1;
    int value = ::tigetnum(name);
    return value >= 0 ? value : -1;
}

}  // namespace platform
