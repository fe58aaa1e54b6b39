// The terminal of a program that only writes a report (BACK), without the full console: whether
// standard input and output are a terminal, and a wait for one key there.
#pragma once

namespace platform {

bool standard_streams_are_terminal();

// Waits for one key on standard input (not echoed, no Enter needed), the terminal's modes
// restored afterwards. Returns at once when standard input is no terminal.
void wait_for_one_key();

}  // namespace platform
