// CONVERT stand-in. Converting the data files of an earlier release is a sibling program
// outside this system, and the older layouts are not known here: the stand-in says which
// files are of an older layout and ends, so that start-up can never loop between the two.
#include "common/names.h"
#include "common/program_frame.h"
#include "siblings/sibling.h"

namespace {

std::vector<std::string> older_files(int code) {
    namespace convert = common::code::convert;
    switch (code) {
        case convert::kCheckRegister:
            return {"000001.CHK  check register (72-byte records)"};
        case convert::kYearToDate:
            return {"000001.YTD  year-to-date file (438-byte records)"};
        case convert::kBoth:
            return {"000001.CHK  check register (72-byte records)",
                    "000001.YTD  year-to-date file (438-byte records)"};
        case convert::kCompany272:
            return {"000001.SET  company file (272 bytes)"};
        case convert::kCompany278:
            return {"000001.SET  company file (278 bytes)"};
        default:
            return {"(no file is named by this function code)"};
    }
}

}  // namespace

int main() {
    common::run_program("CONVERT", common::KitVariant::main_program(), [](common::Kit& kit) {
        const common::CommonBlock& block = kit.block();
        std::vector<std::string> lines = {
            siblings::code_line(block), "",
            "These data files in " + block.data_path + " have the layout of an earlier release:"};
        for (const auto& file : older_files(block.code())) lines.push_back("    " + file);
        lines.push_back("");
        lines.push_back("They must be converted before this release can use them.");
        lines.push_back("This conversion program is not part of this system.");
        siblings::show_handed(kit, "  CONVERT - DATA FILE CONVERSION  ", lines,
                              "Press any key to end...");
        kit.cls();
        return common::Outcome::end(0);
    });
}
