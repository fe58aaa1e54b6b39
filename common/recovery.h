// The start-up of every program that reads or writes the data files: an interrupted write
// group taken back (common/write_group.h), on the screen kit.
#pragma once

#include "common/common_block.h"
#include "common/kit.h"

namespace common {

// The call every program makes at start once the data path is known: recover_group, then, when
// a group was taken back, one line that says so ("LAST OPERATION INTERRUPTED AND TAKEN BACK:
// ADD EMPLOYEE 0012") and a key. A journal that cannot be put back ends the program with the
// fatal message: nothing may be read or written over half-written files.
void recover_interrupted_group(Kit& kit);
// The same for the data folder of `files` (SETUP's DELETE YTD reads its own paths).
void recover_interrupted_group(Kit& kit, const CommonBlock& files);

}  // namespace common
