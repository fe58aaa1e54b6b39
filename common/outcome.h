// What a screen says happens next. Screens return an Outcome up to the one program frame that
// carries it out (common/program_frame.h): nothing below the frame execs or exits. The only
// endings that do not travel as values are the ones where a program cannot go on at all (the
// fatal error of the error trap, the headless key script running out): they unwind to the frame
// as exceptions, so that open files are closed on the way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace common {

class Outcome {
  public:
    enum class Kind { kReturn, kHandOver, kEnd };

    // Back to the caller: the function is done and the program goes on (to the menu entry).
    static Outcome back() { return Outcome(Kind::kReturn); }
    // Hand over to program_path + `program_file`; `function_code`, when given, is set in the
    // block first (a hand-over without one keeps the block's code, as "Run the payroll" does).
    static Outcome hand_over(std::string_view program_file,
                             std::optional<int> function_code = std::nullopt) {
        Outcome o(Kind::kHandOver);
        o.program_ = program_file;
        o.function_code_ = function_code;
        return o;
    }
    // The end of the program with an exit status.
    static Outcome end(int exit_status = 0) {
        Outcome o(Kind::kEnd);
        o.exit_status_ = exit_status;
        return o;
    }

    Kind kind() const { return kind_; }
    bool returns() const { return kind_ == Kind::kReturn; }
    const std::string& program() const { return program_; }
    const std::optional<int>& function_code() const { return function_code_; }
    int exit_status() const { return exit_status_; }

  private:
    explicit Outcome(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::string program_;
    std::optional<int> function_code_;
    int exit_status_ = 0;
};

// Thrown by the error trap for an error nothing can go on after; the program frame shows the
// fatal message and ends the program.
struct FatalError {
    platform::Status status;
};

}  // namespace common
