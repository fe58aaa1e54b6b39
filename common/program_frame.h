// The frame every program of the system starts with: the console, the DOS disk, the block it
// was handed, and one Kit of the program's variant, with the colour roles chosen.
#pragma once

#include <memory>
#include <string>

#include "common/kit.h"
#include "platform/console.h"
#include "platform/files.h"

namespace common {

class ProgramFrame {
public:
    ProgramFrame(std::string program_name, KitVariant variant);

    Kit& kit() { return *kit_; }
    CommonBlock& block() { return block_; }

private:
    std::unique_ptr<platform::Console> console_;
    platform::HostDisk disk_;
    CommonBlock block_;
    std::unique_ptr<Kit> kit_;
};

}  // namespace common
