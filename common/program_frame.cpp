#include "common/program_frame.h"

#include "platform/process.h"

namespace common {

namespace {

// The fatal message as the error trap shows it, then the end with the fatal status. The key it
// waits for may be the end of a headless script, which ends the same way.
Outcome fatal_outcome(Kit& kit, const platform::Status& status) {
    try {
        kit.show_fatal(status);
    } catch (const platform::ProgramStop&) {
    }
    return Outcome::end(platform::kExitFatal);
}

}  // namespace

Outcome run_body(Kit& kit, const ProgramBody& body) {
    try {
        return body(kit);
    } catch (const FatalError& error) {
        return fatal_outcome(kit, error.status);
    } catch (const platform::ProgramStop& stop) {
        return Outcome::end(stop.status);
    }
}

void carry_out(Kit& kit, const Outcome& outcome) {
    if (outcome.kind() == Outcome::Kind::kHandOver) {
        CommonBlock& block = kit.block();
        if (outcome.function_code()) block.function_code = *outcome.function_code();
        std::string program = block.program_path + outcome.program();
        platform::Status status =
            platform::hand_over(kit.disk(), kit.console(), program, block.serialise());
        // Only a program that could not be started comes back here.
        kit.cls();
        platform::end_program(fatal_outcome(kit, status).exit_status());
    }
    platform::end_program(outcome.kind() == Outcome::Kind::kEnd ? outcome.exit_status() : 0);
}

void run_program(std::string program_name, KitVariant variant, const ProgramBody& body) {
    std::unique_ptr<platform::Console> console = platform::make_console(std::move(program_name));
    platform::HostDisk disk(platform::DriveMap::from_environment());
    CommonBlock block = received_block();
    Kit kit(*console, disk, block, variant);
    kit.choose_colours();
    carry_out(kit, run_body(kit, body));
}

}  // namespace common
