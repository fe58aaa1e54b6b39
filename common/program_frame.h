// The frame every program of the system runs in: the console, the DOS disk, the block it was
// handed, and one Kit of the program's variant with the colour roles chosen. The program's body
// returns what happens next (common/outcome.h) and the frame carries it out: the hand-over with
// its function code, the end with its status. The fatal error of the error trap and the end of
// a headless key script reach the frame as exceptions and end the program here, on one path
// that restores the terminal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/kit.h"
#include "common/outcome.h"
#include "platform/console.h"
#include "platform/files.h"

namespace common {

using ProgramBody = std::function<Outcome(Kit&)>;

// Runs the body and turns every way it can stop into an Outcome: its own, the fatal message
// (shown, a key awaited unless the variant ends at once) as the end with the fatal status, the
// headless script's end as the end with its status. Never execs or exits itself.
Outcome run_body(Kit& kit, const ProgramBody& body);

// Carries an outcome out: a hand-over sets the function code and starts the program (one that
// cannot be started ends in the fatal message); an end, or a body that returned, ends the
// program.
[[noreturn]] void carry_out(Kit& kit, const Outcome& outcome);

// main() of each program: the frame, the body, the outcome carried out.
[[noreturn]] void run_program(std::string program_name, KitVariant variant,
                              const ProgramBody& body);

}  // namespace common
