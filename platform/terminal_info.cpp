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
    return std::string(value);
}

int TerminalInfo::number(const char* name) const {
    if (!loaded_) return -1;
    int value = ::tigetnum(name);
    return value >= 0 ? value : -1;
}

}  // namespace platform
