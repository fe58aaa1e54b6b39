// The text screen and keyboard. A Console owns the screen grid (platform/screen.h) and reads
// keys as DOS key texts (platform/keys.h). Two backends: the real terminal, and a headless one
// that takes key tokens from standard input and writes screen dumps to a log (for tests).
// KORVALDEN_CONSOLE=headless picks the headless backend.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/screen.h"

namespace platform {

// Exit statuses of the platform's own endings.
inline constexpr int kExitFatal = 1;        // the program's fatal-error ending
inline constexpr int kExitNoTerminal = 2;   // no terminal, or one below 80 × 25
inline constexpr int kExitNoProgram = 3;    // a hand-over found no program file
inline constexpr int kExitEndOfInput = 86;  // headless: the key script ran out
inline constexpr int kExitBadScript = 87;   // headless: a token it does not know

class Console {
  public:
    virtual ~Console() = default;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // Shows the grid as it stands (the terminal sends only what changed).
    virtual void present() = 0;
    // Shows the grid in the middle of long work, where no key wait presents it: at once when
    // `now` (before each form a printer gets), otherwise only when the last refresh is
    // kRefreshInterval or more ago by this console's clock, so that a loop may call it on every
    // record it handles. True when the grid was shown.
    bool refresh(bool now = false);
    static constexpr double kRefreshInterval = 0.25;  // seconds
    // The refreshes that showed the grid so far.
    long refresh_count() const { return refresh_count_; }
    // One key as a DOS key text. `timeout_seconds` < 0 waits as long as it takes; otherwise
    // nullopt when no key came within that time. The grid is presented first.
    virtual std::optional<std::string> read_key(double timeout_seconds) = 0;
    virtual void beep() = 0;
    // Appends the grid to the screen log (headless; the terminal ignores it).
    virtual void dump(std::string_view label) { (void)label; }
    // Gives the host terminal back as it was (before a hand-over, a child program, the end).
    virtual void release() = 0;
    // Gives the tty back for a hand-over (exec of the next program of the system): as
    // release(), except that the terminal stays on the program's screen and the screen's image
    // is left in the environment, so the next program goes on from it without a flash.
    virtual void hand_over_release() { release(); }
    // Gives the terminal back at the end of the program: as release(), and the text of the last
    // screen stays on the terminal (its rows up to the last one that is not blank), as a DOS
    // program left its screen when it ended.
    virtual void finish() { release(); }
    // Takes the terminal again after a child program and redraws everything.
    virtual void reacquire() = 0;
    // The clock that goes with this console (the headless one is virtual).
    virtual Clock& clock() = 0;

  protected:
    // After a refresh has shown the grid (the headless console may log it).
    virtual void refreshed() {}

    Screen screen_;

  private:
    long refresh_count_ = 0;
    bool refreshed_before_ = false;
    double last_refresh_ = 0;  // seconds on the console's clock
};

// The console the environment asks for. `program_name` labels the screen dumps. On failure
// (no terminal, a terminal below 80 × 25) prints a clear message and ends with
// kExitNoTerminal.
std::unique_ptr<Console> make_console(std::string program_name);

// The console made by make_console, for the ending paths. Null before one exists.
Console* active_console();
void set_active_console(Console* console);

// The one way a program ends: the final dump (headless), the terminal restored, exit(status).
// Only the program frame calls it.
[[noreturn]] void end_program(int status);

// Thrown where a program cannot go on at all (the headless key script ran out or is bad): the
// program frame catches it and ends the program with `status`.
struct ProgramStop {
    int status;
};

}  // namespace platform
