// The terminfo entry of the terminal ($TERM), through libtinfo: the strings the terminal console
// needs (alternate screen, keypad mode, cursor visibility, key sequences) and its size. Kept
// apart because <term.h> defines macros with common names.
#pragma once

#include <optional>
#include <string>

namespace platform {

class TerminalInfo {
  public:
    // Loads the entry of $TERM for the terminal on `fd`. Without one (no TERM, an unknown
    // TERM), loaded() is false and every capability is absent.
    explicit TerminalInfo(int fd);

    bool loaded() const { return loaded_; }
    // A string capability by its terminfo name ("smcup", "kf1"), or nullopt when absent.
    std::optional<std::string> string(const char* name) const;
    // A numeric capability ("cols", "lines"), or -1 when absent.
    int number(const char* name) const;

  private:
    bool loaded_ = false;
};

}  // namespace platform
