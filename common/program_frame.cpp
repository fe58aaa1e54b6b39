#include "common/program_frame.h"

namespace common {

ProgramFrame::ProgramFrame(std::string program_name, KitVariant variant)
    : console_(platform::make_console(std::move(program_name))),
      disk_(platform::DriveMap::from_environment()),
      block_(received_block()) {
    kit_ = std::make_unique<Kit>(*console_, disk_, block_, variant);
    kit_->choose_colours();
}

}  // namespace common
