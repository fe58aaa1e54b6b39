// Starting programs. A hand-over starts the next program of the system in place of this one
// (exec), with the shared block as opaque bytes in the environment; the block arrives byte for
// byte. A child program (the installation's BACK) runs while this one waits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/status.h"

namespace platform {

// The environment variable that carries the block from one program to the next.
inline constexpr const char* kBlockVariable = "KORVALDEN_BLOCK";

// Hex text of any bytes, and back (false on a malformed text).
std::string encode_hex(std::string_view bytes);
bool decode_hex(std::string_view hex, std::string& bytes);

// Starts the program file `dos_program` (for example "C:\PAY89\SETUP.EXE"; the ".EXE" is
// dropped when only the bare name exists) with `block` and no command-line words. The console
// is dumped and released and the clock exported first. Returns only when the program could not
// be started: 53 when there is no such program file, 76 or 68 when its folder cannot be
// reached, 70 when it cannot be run.
Status hand_over(const Disk& disk, Console& console, std::string_view dos_program,
                 std::string_view block);

// The block bytes this program was started with; empty when it was started without one.
// Removes the variable from this process's environment, so that a child program started by the
// operator's command (BACK) does not see it.
std::string take_received_block();

// The command tail: the words after the program name, joined by single blanks.
std::string command_tail(int argc, char** argv);

// Finds `name` (any case, bare or with .BAT, .EXE, .COM or .SH) in the DOS directory `dos_dir`
// and runs it without a shell, the console released meanwhile. 53 when it is not there, 70 when
// it is not executable; otherwise its exit status is in `exit_status`.
Status run_child_program(const Disk& disk, Console& console, std::string_view dos_dir,
                         std::string_view name, int& exit_status);

// Copies every regular file of the current directory into the DOS directory `dos_dir`
// ("COPY *.* dir > NUL"). The first failure is returned; the other files are still copied.
Status copy_current_directory(const Disk& disk, std::string_view dos_dir);

}  // namespace platform
