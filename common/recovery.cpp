// The start-up line about an interrupted operation, on the screen kit.
#include "common/recovery.h"

#include "common/check_register.h"
#include "common/write_group.h"

namespace common {

void recover_interrupted_group(Kit& kit) {
    recover_interrupted_group(kit, kit.block());
}

void recover_interrupted_group(Kit& kit, const CommonBlock& files) {
    platform::Result<Recovery> found = recover_group(kit.disk(), files);
    if (!found)
        kit.fatal(platform::Status(
            found.status().error(),
            found.status().error() == platform::dos_error::kBadRecordNumber
                ? found.status().context() + " - KEPT"
                : "INTERRUPTED OPERATION NOT TAKEN BACK: " + found.status().context()));
    if (found->kind != Recovery::Kind::kTakenBack) return;
    platform::Status recorded;
    if (found->mark)
        recorded = record_void_form(kit.disk(), files, *found->mark, kit.clock().now().date_text());
    kit.normal();
    kit.cls();
    kit.print_centred(12, taken_back_line(found->name));
    if (found->mark) kit.print_centred(13, printed_not_recorded_line(found->mark->check_number));
    kit.print_centred(14, "Press any key to continue...");
    kit.wait_key();
    kit.cls();
    // The journal still names the form: nothing else may be written until it is recorded.
    if (!recorded)
        kit.fatal(platform::Status(recorded.error(),
                                   "CHECK " + found->mark->check_number +
                                       " NOT RECORDED VOID YET: MAKE ROOM AND START AGAIN"));
}

}  // namespace common
